// The readable form's building blocks, shared by the files that spell out the commands' forms:
// how numbers, IDs and names are written, and one line's Form, which tracks which parameters and
// whether the text it spelled out, so that whatever it did not is shown as stored.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "gamefiles/command_list.h"
#include "gamefiles/database.h"
#include "readable/command_text.h"

namespace vesk::readable::detail {

using gamefiles::CommandList;

// A listing writes millions of numbers: to_chars, not a formatted print.
inline void appendNumber(std::string& out, int64_t value) {
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, static_cast<size_t>(end.ptr - digits));
}

// An ID as the editor shows it in a list of names: four digits at least.
inline void appendId(std::string& out, int32_t id) {
  if (id >= 0 && id < 10000) {
    char digits[5] = {static_cast<char>('0' + id / 1000), static_cast<char>('0' + id / 100 % 10),
                      static_cast<char>('0' + id / 10 % 10), static_cast<char>('0' + id % 10), 0};
    out.append(digits, 4);
  } else {
    appendNumber(out, id);
  }
}

inline void appendNamed(std::string& out, const char* what, int32_t id, std::string_view name) {
  out += what;
  out += '[';
  appendId(out, id);
  if (!name.empty()) {
    out += ':';
    out += name;
  }
  out += ']';
}

// "12 'Intro'", or "12" with no name.
inline void appendNumberAndName(std::string& out, int32_t id, std::string_view name) {
  appendNumber(out, id);
  if (!name.empty()) {
    out += " '";
    out += name;
    out += '\'';
  }
}

// A word from a table, or the value itself in parentheses when it is outside the table.
template <size_t N>
void appendWord(std::string& out, const char* const (&words)[N], int32_t value, const char* what) {
  if (value >= 0 && static_cast<size_t>(value) < N && words[value][0] != '\0') {
    out += words[value];
  } else {
    out += '(';
    out += what;
    out += ' ';
    appendNumber(out, value);
    out += ')';
  }
}

inline constexpr const char* kComparisons[] = {"==", ">=", "<=", ">", "<", "!="};
inline constexpr const char* kAssignments[] = {"=", "+=", "-=", "*=", "/=", "%="};
inline constexpr const char* kFacings[] = {"up", "right", "down", "left"};
inline constexpr const char* kHeroStats[] = {"level", "experience", "HP", "MP", "max HP", "max MP", "attack",
                                      "defence", "spirit", "agility", "weapon ID", "shield ID", "armour ID",
                                      "helmet ID", "accessory ID"};
inline constexpr const char* kCharacterFields[] = {"map ID", "X", "Y", "facing", "screen X", "screen Y"};
inline constexpr const char* kOtherValues[] = {"money", "timer 1 seconds", "party size", "saves", "battles", "wins",
                                        "defeats", "escapes", "music position", "timer 2 seconds"};
inline constexpr const char* kEnemyStats[] = {"HP", "MP", "max HP", "max MP", "attack", "defence", "spirit", "agility"};
inline constexpr const char* kVehicles[] = {"the boat", "the ship", "the airship"};
inline constexpr const char* kItemStates[] = {"held", "equipped"};
inline constexpr const char* kTransferFacings[] = {"", "up", "right", "down", "left"};

// One line's form: what it appends, and which parameters and whether the text it spelled out,
// so that whatever it did not is shown as stored.
class Form {
 public:
  Form(std::string& out, const CommandList& list, size_t line, GameNames& names)
      : out_(out), list_(list), line_(line), names_(names), start_(out.size()) {}

  void write();

  // The forms of the families command_forms.cc and screen_forms.cc spell out; false for a code
  // none of them knows.
  bool writeMore(int32_t code);

 private:
  int32_t p(size_t i) {
    if (i < 64) used_ |= uint64_t{1} << i;
    return list_.parameter(line_, i);
  }
  std::string_view text() {
    textUsed_ = true;
    return list_.text(line_);
  }
  void appendText() { names_.appendText(out_, text()); }
  void quoted(std::string_view bytes) {
    out_ += '"';
    names_.appendText(out_, bytes);
    out_ += '"';
  }
  void switchId(int32_t id) { appendNamed(out_, "Switch", id, names_.switchName(id)); }
  void variable(int32_t id) { appendNamed(out_, "Variable", id, names_.variableName(id)); }
  void item(int32_t id) { appendNamed(out_, "Item", id, names_.itemName(id)); }
  void hero(int32_t id) { appendNamed(out_, "Hero", id, names_.heroName(id)); }
  void commonEvent(int32_t id) {
    out_ += "common event ";
    appendNumberAndName(out_, id, names_.commonEventName(id));
  }
  void map(int32_t id) {
    out_ += "map ";
    appendNumberAndName(out_, id, names_.mapName(id));
  }
  void character(int32_t id) {
    switch (id) {
      case 10001: out_ += "Player"; return;
      case 10002: out_ += "Boat"; return;
      case 10003: out_ += "Ship"; return;
      case 10004: out_ += "Airship"; return;
      case 10005: out_ += "This event"; return;
      default: appendNamed(out_, "Event", id, names_.mapEventName(id));
    }
  }
  // 0 one ID, 1 a range, 2 the ID a variable holds; false for another kind.
  bool target(const char* what, bool switches) {
    switch (p(0)) {
      case 0:
        if (switches) switchId(p(1)); else variable(p(1));
        p(2);
        return true;
      case 1:
        out_ += what;
        out_ += '[';
        appendId(out_, p(1));
        out_ += "..";
        appendId(out_, p(2));
        out_ += ']';
        return true;
      case 2:
        out_ += what;
        out_ += '[';
        variable(p(1));
        out_ += ']';
        p(2);
        return true;
      default: return false;
    }
  }
  // A value outside the documented ones, shown as it is: "(operation 7)".
  void raw(const char* what, int32_t value) {
    out_ += '(';
    out_ += what;
    out_ += ' ';
    appendNumber(out_, value);
    out_ += ')';
  }
  void waits(size_t flag) {
    if (p(flag) != 0) out_ += " (waits)";
  }
  void name(const char* words) { out_ += words; }
  void number(int64_t value) { appendNumber(out_, value); }
  // A value as stored, or the variable that holds it.
  void numberOr(bool inVariable, int32_t value) {
    if (inVariable) {
      variable(value);
    } else {
      number(value);
    }
  }
  // A place "x, y": both stored, or both held in variables.
  void point(bool inVariables, int32_t x, int32_t y) {
    numberOr(inVariables, x);
    name(", ");
    numberOr(inVariables, y);
  }

  // command_forms.cc: the parts many forms share.
  void record(const char* what, gamefiles::RecordKind kind, int32_t id);
  void heroTarget(size_t first);  // T: p(first) 0 the party, 1 Hero[p(first+1)], 2 the hero in a variable
  void constantOrVariable(size_t kind, size_t value);
  void change(size_t sign);  // " += " or " -= "
  void seconds(int32_t tenths);
  void sound(size_t first);  // volume, tempo, balance
  void transition(int32_t type);
  void colour(size_t first, int count);
  void flag(size_t at, const char* words);  // words when p(at) is set
  void skip(size_t at) { (void)p(at); }     // a field the form disables: not shown
  void screenEffect(int32_t code);            // screen_forms.cc, as picture
  void picture(int32_t code);
  void party(int32_t code);
  void scene(int32_t code);
  void battleCommand(int32_t code);
  void battleBranch();
  void keyInput();

  void switchOperation();
  void variableOperation();
  void operand();
  void branch();
  void call();
  void moveEvent();
  void wait();
  void generic();
  void leftovers();

  std::string& out_;
  const CommandList& list_;
  size_t line_;
  GameNames& names_;
  size_t start_;
  uint64_t used_ = 0;
  bool textUsed_ = false;
  bool known_ = true;  // a form of its own, not the bare code
};

}  // namespace vesk::readable::detail
