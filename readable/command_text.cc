// The readable form of each command code the game's files are known to hold.
#include "catalogue/catalogue.h"
#include "readable/command_text.h"
#include "readable/form.h"

#include <cstdio>

#include "gamefiles/move_route.h"

namespace vesk::readable {

namespace detail {

// Turns one stored line of a command list into a phrase appended to a string. write() picks a form
// by command code, and the form reads parameters through p() and the text through text(), which
// mark what they return as used. leftovers() then runs last and appends what stayed unmarked, so
// reading a value and not showing it is a deliberate way to hide it. generic() is the way out for
// a layout that is not recognised: it cuts the output back to where the line began, clears the
// marks and lets leftovers() list the line as stored. The free functions at the end wrap this for
// callers.
void Form::switchOperation() {
  // target() returns false only when p(0) is outside 0 to 2, and has written nothing by then. In
  // the other cases it has marked p(0) to p(2), the unused end of a single ID included.
  if (!target("Switch", true)) return generic();
  out_ += " = ";
  const int32_t operation = p(3);
  if (operation < 0) return raw("operation", operation);
  out_ += operation == 0 ? "ON" : operation == 1 ? "OFF" : "Toggle";
}

// Writes the right-hand side of a variable operation: p(4) picks the kind, p(5) is its main
// argument and p(6) its second. Kinds 7 and above leave p(6) unmarked, so a value there still
// shows up in the leftovers.
void Form::operand() {
  const int32_t kind = p(4);
  // Called for its mark alone: with p(4)=0, p(5)=100 and p(6)=7 the operand reads 100, with no
  // [p6=7] behind it.
  if (kind >= 0 && kind <= 2) p(6);  // a constant or a variable has no second argument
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

// Parameters 0, 12, 12, 1, 0, 100 give "Variable[0012:Gold] += 100": target() writes the name from
// p(0) and p(1), p(3)=1 picks "+=" and operand() writes the constant in p(5).
void Form::variableOperation() {
  if (!target("Variable", false)) return generic();
  out_ += ' ';
  appendWord(out_, kAssignments, p(3), "operation");
  out_ += ' ';
  operand();
}

// The kind in p(0) decides what the other parameters mean. Each case reads just those its kind
// uses, so a non-zero value in another one is appended by leftovers() instead of being lost.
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
    // The parameters are not stored in reading order: p(1) is the left variable, p(4) the
    // comparison, p(2) tells whether the right side is a constant or a variable, and p(3) is that
    // side. So 1, 12, 0, 100, 1 reads "If Variable[0012:Gold] >= 100".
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
    // Both timers share one layout, with the limit in p(1) and the direction in p(2), and differ
    // only in the words in front.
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
        // The name compared with is the line's text, not a parameter. Reading it through text()
        // keeps leftovers() from quoting it a second time.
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
    // Nothing but p(0) has been read here, so the rest follows as stored: kind 12 with p(1)=3 and
    // zeros elsewhere reads "If (condition of kind 12) [p1=3]".
    default: raw("condition of kind", kind); break;
  }
  // Without this mark a branch with p(5)=1 would end in [p5=1].
  p(5);  // the editor's note that it made an else part: the lines themselves say so
}

// p(0) tells how the target is given: 0 a common event by number, 1 a map event and page by
// number, 2 both held in variables. Only the last two have a page in p(2).
void Form::call() {
  const int32_t kind = p(0);
  if (kind == 0) {
    out_ += "Call ";
    commonEvent(p(1));
  } else if (kind == 1) {
    out_ += "Call ";
    const int32_t event = p(1);
    // The same reserved ID that character() knows as the running event. It is caught before the
    // name lookup, which would treat it as an ordinary event number.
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

// p(0) to p(3) are the character, the frequency and two flags. From index 4 on, the parameters are
// the route itself, spelled out number by number.
void Form::moveEvent() {
  out_ += "Set move route: ";
  character(p(0));
  out_ += ", frequency ";
  appendNumber(out_, p(1));
  if (p(2) != 0) out_ += ", repeat";
  if (p(3) != 0) out_ += ", skippable";
  out_ += ", steps:";
  const size_t count = list_.parameterCount(line_);
  // The decoder reads the parameters straight from the list, not through p(), so the route is
  // marked here by hand. used_ has 64 bits, and shifting by 64 or more would be undefined, hence
  // the second bound.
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
  // Each step ends with a comma, so the last one is taken off here: steps 1 and 2 read " 1, 2".
  // With no steps the last character is the colon of "steps:", which must stay.
  if (!route.steps.empty()) out_.pop_back();
  if (route.broken) out_ += " (the rest of the route cannot be read)";
}

// A non-zero p(1) makes this a wait for the key. The duration in p(0) then has no meaning and is
// read just to keep it out of the leftovers.
void Form::wait() {
  if (p(1) != 0) {
    out_ += "Wait for the action key";
    p(0);
    return;
  }
  // The duration is stored in tenths of a second and written without floating point: 25 gives 25 /
  // 10 = 2 and 25 % 10 = 5, so "Wait 2.5 s".
  const int32_t tenths = p(0);
  out_ += "Wait ";
  appendNumber(out_, tenths / 10);
  out_ += '.';
  appendNumber(out_, (tenths < 0 ? -tenths : tenths) % 10);
  out_ += " s";
}

// A code without a known layout: its code, its text and every parameter, as stored.

void Form::generic() {
  // start_ is the length of the output when the Form was made. Cutting back to it removes a
  // half-written form but keeps what the caller had already put in the string.
  out_.resize(start_);
  out_ += "Command ";
  appendNumber(out_, list_.code(line_));
  // Forgetting the marks makes leftovers() list parameters that the abandoned form had read, and
  // clearing known_ makes it print zeros too. Code 42 with parameters 0 and 3 reads "Command 42
  // [p0=0, p1=3]". Callers return right after this, since a later p() would mark a parameter
  // again.
  used_ = 0;
  textUsed_ = false;
  known_ = false;
}

// Reads the list directly instead of through text() and p(), so that looking at a value here does
// not count as having shown it.
void Form::leftovers() {
  const std::string_view stored = list_.text(line_);
  if (!textUsed_ && !stored.empty()) {
    out_ += ' ';
    quoted(stored);
  }
  const size_t count = list_.parameterCount(line_);
  bool any = false;
  for (size_t i = 0; i < count; ++i) {
    // Indexes from 64 on have no bit in used_ and count as not shown. The bound is tested first
    // because the shift is not defined for them.
    if (i < 64 && (used_ >> i & 1) != 0) continue;
    const int32_t value = list_.parameter(line_, i);
    if (value == 0 && known_) continue;  // an unexplained 0 beside a known form says nothing
    // The bracket is opened by the first parameter that is printed and closed after the loop only
    // if one was, so a fully spelled line gets no empty pair.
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
      // The options' own lines hold their texts; the line's text is the editor's summary, joined
      // by "/" or ", " by one editor or another, and an option may hold either: it is not split.
      bool any = false;
      for (const gamefiles::ChoiceOption& option : gamefiles::choiceOptions(list_, line_)) {
        if (option.index == 4) continue;  // the cancel branch has no text of its own
        if (any) out_ += " / ";
        names_.appendText(out_, option.text);
        any = true;
      }
      // When options were written, text() is called for its mark alone; otherwise leftovers()
      // would add the summary in quotes after the same choices.
      if (any) {
        text();  // said by the options
      } else {
        appendText();  // no option lines follow: the summary as stored
      }
      // Options are counted from 1 here, because 0 is taken by refusal, while an option's own line
      // counts from 0.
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
      // The stored index is raised by one, so index 0 reads "Option 1" and agrees with the number
      // in "cancel takes option 1".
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
    case catalogue::kInputNumber:
      name("Input ");
      appendNumber(out_, p(0));
      name("-digit number into ");
      variable(p(1));
      break;
    case catalogue::kSwitchOperation: switchOperation(); break;
    case catalogue::kVariableOperation: variableOperation(); break;
    case catalogue::kVictoryBranch: name("If victory"); break;
    case catalogue::kEscapeBranch: name("If escaped"); break;
    case catalogue::kDefeatBranch: name("If defeated"); break;
    case catalogue::kBattleEnd: name("End of battle"); break;
    case catalogue::kTransactionBranch: name("If a transaction"); break;
    case catalogue::kNoTransactionBranch: name("If no transaction"); break;
    case catalogue::kShopEnd: name("End of shop"); break;
    case catalogue::kStayBranch: name("If stayed"); break;
    case catalogue::kNoStayBranch: name("If not stayed"); break;
    case catalogue::kInnEnd: name("End of inn"); break;
    case catalogue::kTransferPlayer: {
      name("Transfer player to ");
      map(p(0));
      out_ += " (";
      appendNumber(out_, p(1));
      out_ += ", ";
      appendNumber(out_, p(2));
      out_ += ')';
      const int32_t facing = p(3);
      // Facing 0 has an empty entry in kTransferFacings, for which appendWord() would write
      // "(facing 0)". The words start at 1, one higher than in kFacings.
      if (facing != 0) {
        name(", facing ");
        appendWord(out_, kTransferFacings, facing, "facing");
      }
      break;
    }
    // All three parameters are variable IDs, not a map and a position, so they go through
    // variable() and not map(). Recalling a location uses the same layout.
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
    case catalogue::kSetMoveRoute: moveEvent(); break;
    case catalogue::kWaitForMovement: name("Wait for all movement"); break;
    case catalogue::kWait: wait(); break;
    case catalogue::kKeyInput: keyInput(); break;
    case catalogue::kTeleportTargets:
      name("Teleport targets: ");
      if (p(0) == 0 || p(0) == 1) {
        name(p(0) == 0 ? "add " : "remove ");
      } else {
        raw("action", p(0));
        out_ += ' ';
      }
      map(p(1));
      if (p(0) != 0) {  // removing names the map alone: the rest is the editor's leftovers
        // Evaluated for the marks alone; the values are dropped.
        p(2), p(3), p(4), p(5);
        break;
      }
      out_ += " (";
      appendNumber(out_, p(2));
      out_ += ", ";
      appendNumber(out_, p(3));
      out_ += ')';
      if (p(4) != 0) {
        name(", turns ");
        switchId(p(5));
        name(" ON on arrival");
      } else {
        p(5);  // no switch: the editor's leftover
      }
      break;
    // The layout of an added teleport target without its leading action, so each index is one
    // lower: map in p(0), place in p(1) and p(2), switch flag in p(3), switch in p(4).
    case catalogue::kEscapeTarget:
      name("Escape target: ");
      map(p(0));
      out_ += " (";
      appendNumber(out_, p(1));
      out_ += ", ";
      appendNumber(out_, p(2));
      out_ += ')';
      if (p(3) != 0) {
        name(", turns ");
        switchId(p(4));
        name(" ON on arrival");
      } else {
        // With the flag off the switch ID has no effect, so it is marked and not shown.
        p(4);
      }
      break;
    case catalogue::kOpenSaveMenu: name("Open the save menu"); break;
    case catalogue::kOpenMainMenu: name("Open the main menu"); break;
    case catalogue::kBranch: branch(); break;
    case catalogue::kElse:
    case catalogue::kBattleElse: name("Else"); break;
    case catalogue::kBranchEnd:
    case catalogue::kBattleBranchEnd: name("End if"); break;
    case catalogue::kLabel: name("Label "); appendNumber(out_, p(0)); break;
    case catalogue::kJumpToLabel: name("Jump to label "); appendNumber(out_, p(0)); break;
    case catalogue::kLoop: name("Loop"); break;
    case catalogue::kBreakLoop: name("Break loop"); break;
    case catalogue::kEndLoop: name("Repeat (end of loop)"); break;
    case catalogue::kEndEventProcessing: name("End event processing"); break;
    case catalogue::kEraseEvent: name("Erase event"); break;
    case catalogue::kCallEvent: call(); break;
    // Unlike the call handled by call(), this one has no kind in front: p(0) is already the common
    // event's number.
    case catalogue::kBattleCallCommonEvent: name("Call "); commonEvent(p(0)); break;
    case catalogue::kComment: name("Comment: "); appendText(); break;
    case catalogue::kCommentLine: name(": "); appendText(); break;
    case catalogue::kGameOver: name("Game over"); break;
    case catalogue::kReturnToTitle: name("Return to title"); break;
    case catalogue::kExitGame: name("Exit game"); break;
    default:
      // Codes without a case above are offered to the other families first. The bare form is
      // written only when they decline as well.
      if (!writeMore(code)) generic();
      break;
  }
  // Cases must leave the switch with break, not return: a return would skip this step and silently
  // drop parameters the form did not read.
  leftovers();
}

}  // namespace detail

using detail::appendNamed;
using gamefiles::CommandList;

void appendCommandText(std::string& out, const CommandList& list, size_t line, GameNames& names) {
  // Checked before a Form is made, because a Form reads the list at its line. An index past the
  // end gets the same words as the end itself.
  if (line >= list.size()) {
    out += "(end of list)";
    return;
  }
  // A Form serves one line only: its marks and start_ belong to this call, and it just borrows the
  // string, the list and the names.
  detail::Form(out, list, line, names).write();
}

std::string commandText(const CommandList& list, size_t line, GameNames& names) {
  std::string out;
  appendCommandText(out, list, line, names);
  return out;
}

// These four spell an ID just as it appears inside a command line, padded to four digits: 3
// becomes 0003, while 12345 stays as it is.
void appendSwitch(std::string& out, int32_t id, GameNames& names) { appendNamed(out, "Switch", id, names.switchName(id)); }
void appendVariable(std::string& out, int32_t id, GameNames& names) {
  appendNamed(out, "Variable", id, names.variableName(id));
}
void appendItem(std::string& out, int32_t id, GameNames& names) { appendNamed(out, "Item", id, names.itemName(id)); }
void appendHero(std::string& out, int32_t id, GameNames& names) { appendNamed(out, "Hero", id, names.heroName(id)); }

}  // namespace vesk::readable
