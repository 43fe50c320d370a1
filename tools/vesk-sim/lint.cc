// The warnings: slots the plugin would read stale, names near a keyword, IDs the engine skips.
#include "tools/vesk-sim/lint.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "host/host_game.h"
#include "tools/vesk-sim/assertion.h"
#include "tools/vesk-sim/script_text.h"
#include "trace/command_codes.h"

namespace vesk::sim {

namespace {

// Builds warning texts for script lines that would not do what they seem to say; an empty result
// means nothing to report. For a comment, the keyword table tells which slots the plugin reads and
// how, and each is compared with what the comment gave. The record's slots may still hold values
// from earlier comments, which is why both the parsed comment and the record are needed. For
// commands and state lines only the target IDs are checked.
enum class Read { kId, kNumber, kText, kState };
struct SlotRead {
  int slot;
  Read read;
  const char* what;
};
// readCount must equal the number of entries filled in reads. The rest are zeroed, and would pass
// for an ID read of slot 0 with a null description.
struct Keyword {
  const char* name;
  int readCount;
  SlotRead reads[3];
};

// A keyword missing here is treated as an unknown name. The order matters too, because the
// suggestion for a misspelt name is the first entry that is close enough.
constexpr Keyword kKeywords[] = {
    {"assert_switch", 3, {{0, Read::kId, "the switch ID"}, {1, Read::kState, "the state"}, {2, Read::kText, "the message"}}},
    {"assert_variable",
     3,
     {{0, Read::kId, "the variable ID"}, {1, Read::kNumber, "the expected value"}, {2, Read::kText, "the message"}}},
    {"add_switch_watch", 1, {{0, Read::kId, "the switch ID"}}},
    {"add_variable_watch", 1, {{0, Read::kId, "the variable ID"}}},
    {"clear_switch_watch", 0, {}},
    {"clear_variable_watch", 0, {}},
    {"activate_script_debugging", 0, {}},
    {"deactivate_script_debugging", 0, {}},
};

// Edits (insert, delete, replace) from a to b, or 3 once it is clear there are more than two.
size_t editsBetween(std::string_view a, std::string_view b) {
  // Each edit changes the length by at most one, so a difference above two settles the answer
  // without the table.
  if (a.size() > b.size() + 2 || b.size() > a.size() + 2) return 3;
  // One row of the edit distance table: after round i, row[j] is the distance from the first i
  // characters of a to the first j of b.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Keeps the upper left value, which the inner loop overwrites before the next column needs it.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      // The smallest of deleting, inserting, and replacing or keeping. "assert_swich" against
      // "assert_switch" ends at 1, for the inserted t.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// One message from its pieces, appended in place.
std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text.append(piece);
  return text;
}

// Slots count from 0, so slot 0 is "1st" and slot 3 is "4th".
std::string ordinal(int slot) {
  static const char* const kOrdinals[] = {"1st", "2nd", "3rd"};
  return slot < 3 ? kOrdinals[slot] : std::to_string(slot + 1) + "th";
}

const char* kindOf(int32_t type) {
  return type == static_cast<int32_t>(ParameterType::kNumber) ? "a number"
         : type == static_cast<int32_t>(ParameterType::kText) ? "a quoted text"
                                                              : "a word";
}

}  // namespace

// Warnings follow the order in which the keyword reads its slots. A slot with a stale value gets
// that one warning; a slot given properly may get several, for ignored text, cutting and a bad
// state.
std::vector<std::string> commentWarnings(const ParsedComment& parsed, const HostCommentRecord& record,
                                         const Codepage& codepage) {
  std::vector<std::string> warnings;
  if (!parsed.command) return warnings;
  const Keyword* keyword = nullptr;
  for (const Keyword& k : kKeywords) {
    if (parsed.name == k.name) keyword = &k;
  }
  if (keyword == nullptr) {
    for (const Keyword& k : kKeywords) {
      // An exact match was ruled out above, so only misspellings get here. A name more than two
      // edits from every keyword is taken for something else and gives no warning.
      if (editsBetween(parsed.name, k.name) <= 2) {
        warnings.push_back(shown(codepage.toUtf8(parsed.name)) + " is not a plugin command (did you mean '" + k.name +
                           "'?): the game passes it on and nothing happens");
        break;
      }
    }
    return warnings;
  }
  const std::string name = std::string("'") + keyword->name + "'";
  for (int r = 0; r < keyword->readCount; ++r) {
    const SlotRead& use = keyword->reads[r];
    const HostParameter& slot = record.parameters[use.slot];
    const std::string which = joined({name, " reads its ", ordinal(use.slot), " parameter (", use.what, ")"});
    const bool asNumber = use.read == Read::kId || use.read == Read::kNumber;
    // The value is taken from the field the plugin will read, number or text, whichever kind the
    // comment gave.
    const std::string stale = asNumber ? joined({"the number ", numberText(slot.number)})
                                       : joined({"the text ", shown(codepage.toUtf8(textOf(slot)))});
    // Must come before the checks below, which index parsed.parameters and need the slot to be
    // given. With two parameters, assert_switch has no slot 2, so its message is the one left from
    // before.
    if (use.slot >= record.parameterCount) {
      warnings.push_back(
          joined({which, ", which this comment does not give: the plugin reads ", stale, ", left by an earlier comment"}));
      continue;
    }
    const bool isNumber = slot.type == static_cast<int32_t>(ParameterType::kNumber);
    // A quoted "3" as a switch ID fills the text and leaves the old number in place. A bare word
    // where text is read passes, since just numbers are told apart here.
    if (asNumber != isNumber) {
      warnings.push_back(joined({which, " as ", asNumber ? "a number" : "a text", ", but this comment gives ",
                                 kindOf(slot.type), ": the plugin reads ", stale, ", left by an earlier comment"}));
      continue;
    }
    const ParsedParameter& given = parsed.parameters[static_cast<size_t>(use.slot)];
    if (!given.ignored.empty()) {
      warnings.push_back(which + ": the game ignores " + shown(codepage.toUtf8(given.ignored)) + " in it");
    }
    if (given.cut) warnings.push_back(which + ": the game keeps only its first " +
                                      std::to_string(asNumber ? kMaxNumberBytes : kMaxTextBytes) + " bytes");
    if (use.read == Read::kState) {
      std::string state(textOf(slot));
      // Changes ASCII letters only, whatever the locale. "off" becomes OFF and passes, while
      // "true" draws the warning.
      std::transform(state.begin(), state.end(), state.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
      if (state != "ON" && state != "OFF") {
        const bool on = stateExpectsOn(slot);
        warnings.push_back(name + " expects ON or OFF as its 2nd parameter, not " +
                           shown(codepage.toUtf8(textOf(slot))) + ": the plugin reads only its second letter and expects " +
                           (on ? "ON" : "OFF"));
      }
    }
  }
  return warnings;
}

std::vector<std::string> commandWarnings(const Command& command) {
  std::vector<std::string> warnings;
  if (command.code != kSwitchOperationCode && command.code != kVariableOperationCode) return warnings;
  // Parameters not given count as 0, so a command without any is taken as the single ID 0 and
  // draws a warning.
  auto at = [&](size_t i) { return i < command.parameters.size() ? command.parameters[i] : 0; };
  const bool switches = command.code == kSwitchOperationCode;
  const char* what = switches ? "switch" : "variable";
  const int32_t kind = at(0);
  if (kind != 0 && kind != 1) return warnings;  // a target held in a variable is known only at run time
  // A range may be given in either order: 5 to -2 has low -2 and high 5.
  const int32_t low = kind == 0 ? at(1) : std::min(at(1), at(2));
  const int32_t high = kind == 0 ? at(1) : std::max(at(1), at(2));
  if (low < 1) {
    // With high below 1 the whole target is out of reach, as for the single ID 0. A range from -2
    // to 5 still writes 1 to 5, so only the skipped part is mentioned.
    warnings.push_back(high < 1 ? std::string("the engine writes no ") + what + " " + std::to_string(low) +
                                      (kind == 1 ? " to " + std::to_string(high) : "") +
                                      " (IDs start at 1): this operation changes nothing"
                                : std::string("the engine skips the IDs below 1 in this range of ") +
                                      (switches ? "switches" : "variables"));
  }
  // Independent of the check above, so one wide range can draw both warnings.
  if (high > kMaxGrowableId) {
    warnings.push_back(std::string("no game holds ") + what + " " + std::to_string(high) + " (lists end at " +
                       std::to_string(kMaxGrowableId) + "): the engine writes nothing there");
  }
  return warnings;
}

// Checks the lower bound only; 1 is the first ID that passes.
std::vector<std::string> stateWarnings(int32_t id, const char* what) {
  if (id >= 1) return {};
  return {std::string("no game has ") + what + " " + std::to_string(id) + " (IDs start at 1): this line sets nothing"};
}

}  // namespace vesk::sim
