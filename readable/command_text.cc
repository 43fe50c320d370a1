// The readable form of each command code the game's files are known to hold.
#include "catalogue/catalogue.h"
#include "readable/command_text.h"

#include <cstdio>

#include "gamefiles/move_route.h"

namespace vesk::readable {

namespace {

using gamefiles::CommandList;

void appendNumber(std::string& out, int64_t value) {
  char digits[24];
  const int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
  out.append(digits, static_cast<size_t>(n));
}

// An ID as the editor shows it in a list of names: four digits at least.
void appendId(std::string& out, int32_t id) {
  if (id >= 0 && id < 10000) {
    char digits[5] = {static_cast<char>('0' + id / 1000), static_cast<char>('0' + id / 100 % 10),
                      static_cast<char>('0' + id / 10 % 10), static_cast<char>('0' + id % 10), 0};
    out.append(digits, 4);
  } else {
    appendNumber(out, id);
  }
}

void appendNamed(std::string& out, const char* what, int32_t id, std::string_view name) {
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
void appendNumberAndName(std::string& out, int32_t id, std::string_view name) {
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

constexpr const char* kComparisons[] = {"==", ">=", "<=", ">", "<", "!="};
constexpr const char* kAssignments[] = {"=", "+=", "-=", "*=", "/=", "%="};
constexpr const char* kFacings[] = {"up", "right", "down", "left"};
constexpr const char* kHeroStats[] = {"level", "experience", "HP", "MP", "max HP", "max MP", "attack",
                                      "defence", "spirit", "agility", "weapon ID", "shield ID", "armour ID",
                                      "helmet ID", "accessory ID"};
constexpr const char* kCharacterFields[] = {"map ID", "X", "Y", "facing", "screen X", "screen Y"};
constexpr const char* kOtherValues[] = {"money", "timer 1 seconds", "party size", "saves", "battles", "wins",
                                        "defeats", "escapes", "music position", "timer 2 seconds"};
constexpr const char* kEnemyStats[] = {"HP", "MP", "max HP", "max MP", "attack", "defence", "spirit", "agility"};
constexpr const char* kVehicles[] = {"the boat", "the ship", "the airship"};
constexpr const char* kItemStates[] = {"held", "equipped"};
constexpr const char* kTransferFacings[] = {"", "up", "right", "down", "left"};

// One line's form: what it appends, and which parameters and whether the text it spelled out,
// so that whatever it did not is shown as stored.
class Form {
 public:
  Form(std::string& out, const CommandList& list, size_t line, GameNames& names)
      : out_(out), list_(list), line_(line), names_(names), start_(out.size()) {}

  void write();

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

void Form::switchOperation() {
  if (!target("Switch", true)) return generic();
  out_ += " = ";
  const int32_t operation = p(3);
  if (operation < 0) return raw("operation", operation);
  out_ += operation == 0 ? "ON" : operation == 1 ? "OFF" : "Toggle";
}

void Form::operand() {
  const int32_t kind = p(4);
  switch (kind) {
    case 0: appendNumber(out_, p(5)); break;
    case 1: variable(p(5)); break;
    case 2:
      out_ += "Variable[";
      variable(p(5));
      out_ += ']';
      break;
    case 3:
      out_ += "random(";
      appendNumber(out_, p(5));
      out_ += ", ";
      appendNumber(out_, p(6));
      out_ += ')';
      break;
    case 4:
      item(p(5));
      out_ += ' ';
      appendWord(out_, kItemStates, p(6), "p6");
      break;
    case 5:
      hero(p(5));
      out_ += ' ';
      appendWord(out_, kHeroStats, p(6), "stat");
      break;
    case 6:
      character(p(5));
      out_ += ' ';
      appendWord(out_, kCharacterFields, p(6), "field");
      break;
    case 7: appendWord(out_, kOtherValues, p(5), "value"); break;
    case 8:
      out_ += "Enemy ";
      appendNumber(out_, p(5));
      out_ += ' ';
      appendWord(out_, kEnemyStats, p(6), "stat");
      break;
    default: raw("operand kind", kind); break;
  }
}

void Form::variableOperation() {
  if (!target("Variable", false)) return generic();
  out_ += ' ';
  appendWord(out_, kAssignments, p(3), "operation");
  out_ += ' ';
  operand();
}

void Form::branch() {
  out_ += "If ";
  const int32_t kind = p(0);
  switch (kind) {
    case 0:
      switchId(p(1));
      if (p(2) == 0 || p(2) == 1) {
        out_ += p(2) == 0 ? " is ON" : " is OFF";
      } else {
        out_ += " is ";
        raw("state", p(2));
      }
      break;
    case 1:
      variable(p(1));
      out_ += ' ';
      appendWord(out_, kComparisons, p(4), "comparison");
      out_ += ' ';
      if (p(2) == 0) {
        appendNumber(out_, p(3));
      } else if (p(2) == 1) {
        variable(p(3));
      } else {
        raw("operand kind", p(2));
      }
      break;
    case 2:
    case 10:
      out_ += kind == 2 ? "timer 1 " : "timer 2 ";
      if (p(2) == 0 || p(2) == 1) {
        out_ += p(2) == 0 ? ">= " : "<= ";
      } else {
        raw("comparison", p(2));
        out_ += ' ';
      }
      appendNumber(out_, p(1));
      out_ += " s";
      break;
    case 3:
      out_ += "money ";
      if (p(2) == 0 || p(2) == 1) {
        out_ += p(2) == 0 ? ">= " : "<= ";
      } else {
        raw("comparison", p(2));
        out_ += ' ';
      }
      appendNumber(out_, p(1));
      break;
    case 4:
      item(p(1));
      if (p(2) == 0 || p(2) == 1) {
        out_ += p(2) == 0 ? " is held or equipped" : " is neither held nor equipped";
      } else {
        out_ += ' ';
        raw("state", p(2));
      }
      break;
    case 5: {
      hero(p(1));
      const int32_t what = p(2);
      switch (what) {
        case 0: out_ += " is in the party"; break;
        case 1: out_ += "'s name is "; quoted(text()); break;
        case 2: out_ += "'s level >= "; appendNumber(out_, p(3)); break;
        case 3: out_ += "'s HP >= "; appendNumber(out_, p(3)); break;
        case 4: out_ += " knows skill "; appendNumber(out_, p(3)); break;
        case 5: out_ += " has "; item(p(3)); out_ += " equipped"; break;
        case 6: out_ += " has state "; appendNumber(out_, p(3)); break;
        default: out_ += ' '; raw("condition", what); break;
      }
      break;
    }
    case 6:
      character(p(1));
      out_ += " faces ";
      appendWord(out_, kFacings, p(2), "direction");
      break;
    case 7:
      appendWord(out_, kVehicles, p(1), "vehicle");
      out_ += " is in use";
      break;
    case 8: out_ += "started by the action key"; break;
    case 9: out_ += "the music has played through once"; break;
    default: raw("condition of kind", kind); break;
  }
  p(5);  // the editor's note that it made an else part: the lines themselves say so
}

void Form::call() {
  const int32_t kind = p(0);
  if (kind == 0) {
    out_ += "Call ";
    commonEvent(p(1));
  } else if (kind == 1) {
    out_ += "Call ";
    const int32_t event = p(1);
    if (event == 10005) {
      out_ += "this event";
    } else {
      out_ += "event ";
      appendNumberAndName(out_, event, names_.mapEventName(event));
    }
    out_ += ", page ";
    appendNumber(out_, p(2));
  } else if (kind == 2) {
    out_ += "Call event ";
    variable(p(1));
    out_ += ", page ";
    variable(p(2));
  } else {
    generic();
  }
}

void Form::moveEvent() {
  out_ += "Set move route: ";
  character(p(0));
  out_ += ", frequency ";
  appendNumber(out_, p(1));
  if (p(2) != 0) out_ += ", repeat";
  if (p(3) != 0) out_ += ", skippable";
  out_ += ", steps:";
  const size_t count = list_.parameterCount(line_);
  for (size_t i = 4; i < count && i < 64; ++i) used_ |= uint64_t{1} << i;
  const gamefiles::MoveRoute route = gamefiles::decodeSpelledRoute(list_.parameters(line_), count, 4);
  for (const gamefiles::MoveStep& step : route.steps) {
    out_ += ' ';
    switch (step.code) {
      case gamefiles::kMoveSwitchOn:
      case gamefiles::kMoveSwitchOff:
        switchId(step.arguments[0]);
        out_ += step.code == gamefiles::kMoveSwitchOn ? " ON" : " OFF";
        break;
      case gamefiles::kMoveChangeGraphic:
        out_ += "graphic ";
        quoted(step.text);
        out_ += ' ';
        appendNumber(out_, step.arguments[0]);
        break;
      case gamefiles::kMovePlaySound:
        out_ += "sound ";
        quoted(step.text);
        for (int32_t a : step.arguments) {
          out_ += ' ';
          appendNumber(out_, a);
        }
        break;
      default: appendNumber(out_, step.code); break;
    }
    out_ += ',';
  }
  if (!route.steps.empty()) out_.pop_back();
  if (route.broken) out_ += " (the rest of the route cannot be read)";
}

void Form::wait() {
  if (p(1) != 0) {
    out_ += "Wait for the action key";
    p(0);
    return;
  }
  const int32_t tenths = p(0);
  out_ += "Wait ";
  appendNumber(out_, tenths / 10);
  out_ += '.';
  appendNumber(out_, (tenths < 0 ? -tenths : tenths) % 10);
  out_ += " s";
}

// A code without a known layout: its code, its text and every parameter, as stored.
void Form::generic() {
  out_.resize(start_);
  out_ += "Command ";
  appendNumber(out_, list_.code(line_));
  used_ = 0;
  textUsed_ = false;
  known_ = false;
}

void Form::leftovers() {
  const std::string_view stored = list_.text(line_);
  if (!textUsed_ && !stored.empty()) {
    out_ += ' ';
    quoted(stored);
  }
  const size_t count = list_.parameterCount(line_);
  bool any = false;
  for (size_t i = 0; i < count; ++i) {
    if (i < 64 && (used_ >> i & 1) != 0) continue;
    const int32_t value = list_.parameter(line_, i);
    if (value == 0 && known_) continue;  // an unexplained 0 beside a known form says nothing
    out_ += any ? ", " : " [";
    any = true;
    out_ += 'p';
    appendNumber(out_, static_cast<int64_t>(i));
    out_ += '=';
    appendNumber(out_, value);
  }
  if (any) out_ += ']';
}

void Form::write() {
  const int32_t code = list_.code(line_);
  switch (code) {
    case catalogue::kEndOfBlock: name("(end)"); break;
    case catalogue::kShowMessage: name("Message: "); appendText(); break;
    case catalogue::kMessageLine: name(": "); appendText(); break;
    case catalogue::kShowChoices: {
      name("Show choices: ");
      const std::string_view options = text();
      size_t from = 0;
      for (;;) {
        const size_t slash = options.find('/', from);
        names_.appendText(out_, options.substr(from, slash == std::string_view::npos ? slash : slash - from));
        if (slash == std::string_view::npos) break;
        out_ += " / ";
        from = slash + 1;
      }
      const int32_t cancel = p(0);
      if (cancel == 0) {
        name(" (cancel refused)");
      } else if (cancel >= 1 && cancel <= 4) {
        name(" (cancel takes option ");
        appendNumber(out_, cancel);
        out_ += ')';
      } else if (cancel == 5) {
        name(" (cancel has its own branch)");
      } else {
        out_ += ' ';
        raw("cancel", cancel);
      }
      break;
    }
    case catalogue::kChoiceOption: {
      const int32_t option = p(0);
      name("Option ");
      if (option >= 0 && option <= 3) {
        appendNumber(out_, option + 1);
      } else if (option == 4) {
        name("cancel");
      } else {
        raw("option", option);
      }
      if (!text().empty()) {
        out_ += ": ";
        appendText();
      }
      break;
    }
    case catalogue::kChoicesEnd: name("End of choices"); break;
    case catalogue::kInputNumber: name("Input number into "); variable(p(1)); break;
    case catalogue::kSwitchOperation: switchOperation(); break;
    case catalogue::kVariableOperation: variableOperation(); break;
    case catalogue::kTimerOperation: name("Timer operation"); break;
    case catalogue::kChangeItems: name("Change items"); break;
    case catalogue::kChangePartyMembers: name("Change party"); break;
    case catalogue::kSimulatedAttack:
      name("Simulated attack");
      if (p(6) != 0) {
        name(", damage into ");
        variable(p(7));
      }
      break;
    case catalogue::kBattle: name("Battle"); break;
    case catalogue::kVictoryBranch: name("If victory"); break;
    case catalogue::kEscapeBranch: name("If escaped"); break;
    case catalogue::kDefeatBranch: name("If defeated"); break;
    case catalogue::kBattleEnd: name("End of battle"); break;
    case catalogue::kShop: name("Shop"); break;
    case catalogue::kTransactionBranch: name("If a transaction"); break;
    case catalogue::kNoTransactionBranch: name("If no transaction"); break;
    case catalogue::kShopEnd: name("End of shop"); break;
    case catalogue::kInn: name("Inn"); break;
    case catalogue::kStayBranch: name("If stayed"); break;
    case catalogue::kNoStayBranch: name("If not stayed"); break;
    case catalogue::kInnEnd: name("End of inn"); break;
    case catalogue::kEnterHeroName: name("Enter a hero's name"); break;
    case catalogue::kTransferPlayer: {
      name("Transfer player to ");
      map(p(0));
      out_ += " (";
      appendNumber(out_, p(1));
      out_ += ", ";
      appendNumber(out_, p(2));
      out_ += ')';
      const int32_t facing = p(3);
      if (facing != 0) {
        name(", facing ");
        appendWord(out_, kTransferFacings, facing, "facing");
      }
      break;
    }
    case catalogue::kMemorizeLocation:
      name("Memorize location: map into ");
      variable(p(0));
      name(", X into ");
      variable(p(1));
      name(", Y into ");
      variable(p(2));
      break;
    case catalogue::kRecallLocation:
      name("Recall location: map ");
      variable(p(0));
      name(", X ");
      variable(p(1));
      name(", Y ");
      variable(p(2));
      break;
    case catalogue::kGetTerrainId: name("Get terrain ID into "); variable(p(3)); break;
    case catalogue::kGetEventId: name("Get event ID into "); variable(p(3)); break;
    case catalogue::kEraseScreen: name("Erase screen"); break;
    case catalogue::kShowScreen: name("Show screen"); break;
    case catalogue::kTintScreen: name("Tint screen"); waits(5); break;
    case catalogue::kFlashScreen: name("Flash screen"); waits(5); break;
    case catalogue::kShakeScreen: name("Shake screen"); waits(3); break;
    case catalogue::kPanScreen: name("Pan screen"); waits(4); break;
    case catalogue::kMovePicture: name("Move picture"); waits(15); break;
    case catalogue::kShowMapAnimation: name("Show battle animation"); waits(2); break;
    case catalogue::kSetMoveRoute: moveEvent(); break;
    case catalogue::kWaitForMovement: name("Wait for all movement"); break;
    case catalogue::kWait: wait(); break;
    case catalogue::kKeyInput:
      name("Key input into ");
      variable(p(0));
      if (p(1) != 0) name(" (waits for a key)");
      break;
    case catalogue::kTeleportTargets:
      name("Teleport targets: ");
      if (p(0) == 0) {
        name("add ");
      } else {
        raw("action", p(0));
        out_ += ' ';
      }
      map(p(1));
      if (p(4) != 0) {
        name(", turns ");
        switchId(p(5));
        name(" ON on arrival");
      }
      break;
    case catalogue::kEscapeTarget:
      name("Escape target: ");
      map(p(0));
      if (p(3) != 0) {
        name(", turns ");
        switchId(p(4));
        name(" ON on arrival");
      }
      break;
    case catalogue::kOpenSaveMenu: name("Open the save menu"); break;
    case catalogue::kOpenMainMenu: name("Open the main menu"); break;
    case catalogue::kBranch: branch(); break;
    case catalogue::kElse:
    case catalogue::kBattleElse: name("Else"); break;
    case catalogue::kBranchEnd:
    case catalogue::kBattleBranchEnd: name("End if"); break;
    case catalogue::kBattleBranch: name("If (battle condition)"); break;
    case catalogue::kLabel: name("Label "); appendNumber(out_, p(0)); break;
    case catalogue::kJumpToLabel: name("Jump to label "); appendNumber(out_, p(0)); break;
    case catalogue::kLoop: name("Loop"); break;
    case catalogue::kBreakLoop: name("Break loop"); break;
    case catalogue::kEndLoop: name("Repeat (end of loop)"); break;
    case catalogue::kEndEventProcessing: name("End event processing"); break;
    case catalogue::kEraseEvent: name("Erase event"); break;
    case catalogue::kCallEvent: call(); break;
    case catalogue::kBattleCallCommonEvent: name("Call "); commonEvent(p(0)); break;
    case catalogue::kComment: name("Comment: "); appendText(); break;
    case catalogue::kCommentLine: name(": "); appendText(); break;
    case catalogue::kGameOver: name("Game over"); break;
    case catalogue::kReturnToTitle: name("Return to title"); break;
    case catalogue::kExitGame: name("Exit game"); break;
    default: generic(); break;
  }
  leftovers();
}

}  // namespace

void appendCommandText(std::string& out, const CommandList& list, size_t line, GameNames& names) {
  if (line >= list.size()) {
    out += "(end of list)";
    return;
  }
  Form(out, list, line, names).write();
}

std::string commandText(const CommandList& list, size_t line, GameNames& names) {
  std::string out;
  appendCommandText(out, list, line, names);
  return out;
}

void appendSwitch(std::string& out, int32_t id, GameNames& names) { appendNamed(out, "Switch", id, names.switchName(id)); }
void appendVariable(std::string& out, int32_t id, GameNames& names) {
  appendNamed(out, "Variable", id, names.variableName(id));
}
void appendItem(std::string& out, int32_t id, GameNames& names) { appendNamed(out, "Item", id, names.itemName(id)); }
void appendHero(std::string& out, int32_t id, GameNames& names) { appendNamed(out, "Hero", id, names.heroName(id)); }

}  // namespace vesk::readable
