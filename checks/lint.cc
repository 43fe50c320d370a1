// The warnings: slots the plugin would read stale, names near a keyword, IDs the engine skips.
#include "checks/lint.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "host/host_game.h"
#include "shell/records.h"
#include "checks/assertion.h"
#include "script/script_text.h"
#include "trace/command_codes.h"

namespace vesk::sim {

// Turns a parsed comment, a comment's raw text or a switch or variable command into warnings in
// plain English, with an empty list when there is nothing to say. The keyword table drives the
// comment checks: a name found there has its parameters compared with what the plugin reads, and
// another name is measured against the table by edit distance. The checks on parameters need the
// record that the same comment was just parsed into, since they read its slots directly. The only
// state kept between comments is SlotHistory. Each CommentWarning carries one of these IDs, and
// checkNamed() reports an ID missing from its table under that table's first check.
const char kCommentMisspelt[] = "comment-misspelt-command";
const char kCommentJoinedName[] = "comment-joined-name";
const char kCommentLeadingBlank[] = "comment-leading-blank";
const char kCommentStaleParameter[] = "comment-stale-parameter";
const char kCommentExtraParameters[] = "comment-extra-parameters";
const char kCommentCutParameter[] = "comment-cut-parameter";
const char kCommentState[] = "comment-state";
const char kCommentId[] = "comment-id";

namespace {

// Where a read takes its value: kId and kNumber use the slot's number field, kText and kState its
// text field.
enum class Read { kId, kNumber, kText, kState };
struct SlotRead {
  int slot;
  Read read;
  const char* what;
};
struct Keyword {
  const char* name;
  // How many entries of reads count. The rest are zero-filled and look like a kId read of slot 0,
  // so test this before looking at reads.
  int readCount;
  SlotRead reads[3];
};

// Names are matched byte for byte, so they stay in lower case, and they must stay under 32 bytes
// for editsBetween(). Order matters too: nearestKeyword() takes the first near match.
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
  // The 2 is added rather than the sizes subtracted, because an unsigned difference would wrap
  // when the other name is longer.
  if (a.size() > b.size() + 2 || b.size() > a.size() + 2) return 3;
  // Each byte one side has beyond the other takes an edit: counted over 32 bins (bytes that share
  // a bin hide each other, so this never says more than the true count), it settles most other
  // plugins' names before the table.
  std::array<int, 32> surplus{};
  for (char c : a) ++surplus[static_cast<unsigned char>(c) & 31];
  for (char c : b) --surplus[static_cast<unsigned char>(c) & 31];
  int more = 0, fewer = 0;
  // The larger of the two totals is the bound, not their sum, because one replacement can settle a
  // byte on each side. Two replaced letters can give more = 2 and fewer = 2: two edits, where the
  // sum would say 4 and reject the name.
  for (int n : surplus) (n > 0 ? more : fewer) += n > 0 ? n : -n;
  if (std::max(more, fewer) > 2) return 3;
  std::array<size_t, 32> row{};  // b is a keyword, and every keyword is shorter than this
  if (b.size() >= row.size()) return 3;
  // Row 0: reaching the first j bytes of b from an empty a takes j insertions.
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // One row serves for the whole table: row[j] still holds the row above, row[j - 1] already
    // holds this one, and diagonal keeps the upper left cell that the last step overwrote.
    size_t diagonal = row[0];
    row[0] = i;
    size_t best = row[0];
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
      best = std::min(best, row[j]);
    }
    if (best > 2) return 3;  // no later row can come back under it: other plugins' names end here
  }
  // This can still be above 2, since the early exit looks at the best cell of a row and not at the
  // last one. Callers therefore test for <= 2.
  return row[b.size()];
}

// One message from its pieces, appended in place.
std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text.append(piece);
  return text;
}

// Slots count from 0, so slot 0 gives "1st" and slot 3 would give "4th". The slot must not be
// negative.
std::string ordinal(int slot) {
  static const char* const kOrdinals[] = {"1st", "2nd", "3rd"};
  return slot < 3 ? kOrdinals[slot] : std::to_string(slot + 1) + "th";
}

const char* kindOf(int32_t type) {
  return type == static_cast<int32_t>(ParameterType::kNumber) ? "a number"
         : type == static_cast<int32_t>(ParameterType::kText) ? "a quoted text"
                                                              : "a word";
}

// The pointer leads into the static table, so it stays valid and callers may keep it.
const Keyword* keywordNamed(std::string_view name) {
  for (const Keyword& k : kKeywords) {
    if (name == k.name) return &k;
  }
  return nullptr;
}

// The warning for a name that is no keyword: near one, or one joined to its parameters by a
// line break or a tab, which only a space would have ended.
std::vector<CommentWarning> unknownNameWarnings(const std::string& name, const Codepage& codepage) {
  // Expects a name that keywordNamed() has already refused; an exact keyword would be told that it
  // misspells itself. Without a break or tab, joint is npos and head is the whole name.
  const size_t joint = name.find_first_of("\r\n\t");
  const std::string head = name.substr(0, joint);
  const char* near = nearestKeyword(head);
  if (near == nullptr) return {};
  const std::string quotedName = shown(codepage.toUtf8(name));
  // A joined name is reported as joined even when its head is misspelt as well, so a comment draws
  // one of these two warnings and not both.
  if (joint != std::string::npos) {
    const char* what = name[joint] == '\t' ? "tab" : "line break";
    return {{kCommentJoinedName, joined({quotedName, " is not a plugin command: the ", what, " after '", head,
                    "' became part of the name, since only a space ends it. Put a space before the ", what,
                    "; as written, the game passes the comment on and nothing happens"})}};
  }
  return {{kCommentMisspelt, joined({quotedName, " is not a plugin command (did you mean '", near,
                                     "'?): the game passes it on and nothing happens"})}};
}

}  // namespace

// Marks are only ever added. A stale read concerns a field the current comment did not write, so
// calling this before or after commentWarnings() for that comment gives the same answer.
void SlotHistory::note(const HostCommentRecord& record) {
  for (int slot = 0; slot < 3 && slot < record.parameterCount; ++slot) {
    // Any type other than a number, a bare word included, counts as a write to the text field.
    const bool number = record.parameters[slot].type == static_cast<int32_t>(ParameterType::kNumber);
    (number ? number_ : text_)[static_cast<size_t>(slot)] = true;
  }
}

const char* nearestKeyword(std::string_view name) {
  // The exact match has to come first: "deactivate_script_debugging" is two edits from
  // "activate_script_debugging", which stands earlier in the table and would be returned in its
  // place.
  if (const Keyword* exact = keywordNamed(name)) return exact->name;
  for (const Keyword& k : kKeywords) {
    if (editsBetween(name, k.name) <= 2) return k.name;
  }
  return nullptr;
}

// The record must come from parsing this same comment. One comment can draw several warnings, in
// the order of the keyword's reads, after the one for extra parameters.
std::vector<CommentWarning> commentWarnings(const ParsedComment& parsed, const HostCommentRecord& record,
                                            const Codepage& codepage, const SlotHistory* history) {
  std::vector<CommentWarning> warnings;
  if (!parsed.command) return warnings;
  const Keyword* keyword = keywordNamed(parsed.name);
  if (keyword == nullptr) return unknownNameWarnings(parsed.name, codepage);
  const std::string name = std::string("'") + keyword->name + "'";
  if (parsed.parameters.size() > static_cast<size_t>(keyword->readCount)) {
    // Both arrays are indexed by readCount. No keyword reads two parameters, so that entry is
    // empty; adding such a keyword means filling it in.
    static const char* const kTakes[] = {" takes no parameter", " takes one parameter", "", " takes three parameters"};
    static const char* const kIgnores[] = {": the plugin ignores what it gives", ": the plugin reads only the first (write one comment per ID)", "",
                                           ": the plugin ignores the rest"};
    warnings.push_back({kCommentExtraParameters, joined({name, kTakes[keyword->readCount], ", this comment gives ",
                                                         std::to_string(parsed.parameters.size()),
                                                         kIgnores[keyword->readCount]})});
  }
  for (int r = 0; r < keyword->readCount; ++r) {
    const SlotRead& use = keyword->reads[r];
    const HostParameter& slot = record.parameters[use.slot];
    const bool asNumber = use.read == Read::kId || use.read == Read::kNumber;
    // The texts are composed only for a warning: most comments of a game draw none.
    auto which = [&] { return joined({name, " reads its ", ordinal(use.slot), " parameter (", use.what, ")"}); };
    // Without a history the slot's value says nothing about the real game, so the text names no
    // value.
    auto stale = [&] {
      if (history == nullptr) return std::string("the plugin reads whatever an earlier comment left there");
      const std::string value = asNumber ? joined({"the number ", numberText(slot.number)})
                                         : joined({"the text ", shown(codepage.toUtf8(textOf(slot)))});
      return history->written(use.slot, asNumber)
                 ? joined({"the plugin reads ", value, ", left by an earlier comment"})
                 : joined({"the slot still holds the game's start value: the plugin reads ", value});
    };
    // Must precede any look at the slot's type or at parsed.parameters, which describe only what
    // this comment gave. For "@add_switch_watch" alone, parameterCount is 0, so slot 0 is stale.
    if (use.slot >= record.parameterCount) {
      warnings.push_back({kCommentStaleParameter, joined({which(), ", which this comment does not give: ", stale()})});
      continue;
    }
    const bool isNumber = slot.type == static_cast<int32_t>(ParameterType::kNumber);
    // A word passes as a text, so ON needs no quotes. In "@assert_switch 5 1" the 1 fills the
    // number field while the state is read from the text field, so that read is stale.
    if (asNumber != isNumber) {
      warnings.push_back({kCommentStaleParameter, joined({which(), " as ", asNumber ? "a number" : "a text",
                                                          ", but this comment gives ", kindOf(slot.type), ": ", stale()})});
      continue;
    }
    // Relies on the parser giving one entry for each slot it counted.
    const ParsedParameter& given = parsed.parameters[static_cast<size_t>(use.slot)];
    if (!given.ignored.empty()) {
      warnings.push_back({kCommentCutParameter, which() + ": the game ignores " + shown(codepage.toUtf8(given.ignored)) + " in it"});
    }
    if (given.cut) {
      warnings.push_back({kCommentCutParameter, which() + ": the game keeps only its first " +
                                                    std::to_string(asNumber ? kMaxNumberBytes : kMaxTextBytes) + " bytes"});
    }
    // Letter case is ignored: "on" becomes "ON" and draws nothing, while "yes" is reported along
    // with the state the plugin would take it for.
    if (use.read == Read::kState) {
      std::string state(textOf(slot));
      std::transform(state.begin(), state.end(), state.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
      if (state != "ON" && state != "OFF") {
        const bool on = stateExpectsOn(slot);
        warnings.push_back({kCommentState, name + " expects ON or OFF as its 2nd parameter, not " +
                           shown(codepage.toUtf8(textOf(slot))) + ": the plugin reads only its second letter and expects " +
                           (on ? "ON" : "OFF")});
      }
    }
  }
  return warnings;
}

std::vector<CommentWarning> idWarnings(const ParsedComment& parsed, const HostCommentRecord& record,
                                       DeclaredCounts declared) {
  const Keyword* keyword = parsed.command ? keywordNamed(parsed.name) : nullptr;
  // The readCount test is needed because the unused reads of a keyword without parameters are
  // zero-filled, and zero is Read::kId.
  if (keyword == nullptr || keyword->readCount == 0 || keyword->reads[0].read != Read::kId) return {};
  if (record.parameterCount < 1 || parsed.parameters[0].type != ParameterType::kNumber ||
      parsed.parameters[0].variablePrefixes > 0) {
    return {};
  }
  // The keyword's own spelling decides which count applies, so a new keyword that takes a switch
  // ID must have "switch" in its name.
  const bool switches = std::string_view(keyword->name).find("switch") != std::string_view::npos;
  const char* what = switches ? "switch" : "variable";
  const int32_t id = idFromNumber(record.parameters[0].number);
  const int32_t count = switches ? declared.switches : declared.variables;
  if (id < 1) {
    return {{kCommentId, joined({"'", keyword->name, "' names ", what, " ", std::to_string(id), ", but IDs start at 1: the plugin reads ",
                    switches ? "OFF" : "0"})}};
  }
  // The last declared ID is still fine: with 100 switches declared, 100 draws nothing and 101 is
  // reported as growing the list to 101 entries.
  if (id > count) {
    return {{kCommentId, joined({"'", keyword->name, "' names ", what, " ", std::to_string(id), ", beyond the ",
                                 std::to_string(count), " the database declares: reading it grows the game's ", what,
                                 " list to ", std::to_string(id), " entries (a typo?)"})}};
  }
  return {};
}

std::vector<CommentWarning> leadingBlankWarnings(std::string_view text, const Codepage& codepage) {
  size_t blanks = 0;
  while (blanks < text.size() && (text[blanks] == ' ' || text[blanks] == '\t')) ++blanks;
  // Stops when there is no blank, when the text is all blanks, or when something other than '@'
  // follows them.
  if (blanks == 0 || blanks >= text.size() || text[blanks] != '@') return {};
  const std::string_view rest = text.substr(blanks + 1);
  std::string name(rest.substr(0, std::min(rest.find(' '), rest.size())));
  for (char& c : name) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  // Only the part before a break or tab is compared, so a name joined to its parameters is still
  // recognised; the message shows the name up to the first space.
  const char* keyword = nearestKeyword(name.substr(0, name.find_first_of("\r\n\t")));
  if (keyword == nullptr) return {};
  // substr(1) drops the first character that shown() puts out, as the "'@" before it takes that
  // place.
  return {{kCommentLeadingBlank, joined({"this comment begins with a blank before '@", shown(codepage.toUtf8(name)).substr(1),
                                         ": the game reads a command only when '@' is the very first character, so it "
                                         "passes the comment on and nothing happens"})}};
}

std::vector<std::string> commandWarnings(const Command& command) {
  std::vector<std::string> warnings;
  if (command.code != catalogue::kSwitchOperation && command.code != catalogue::kVariableOperation) return warnings;
  // A missing parameter reads as 0, so a command without any is judged as a single operation on ID
  // 0.
  auto at = [&](size_t i) { return i < command.parameters.size() ? command.parameters[i] : 0; };
  const bool switches = command.code == catalogue::kSwitchOperation;
  const char* what = switches ? "switch" : "variable";
  const int32_t kind = at(0);
  if (kind != 0 && kind != 1) return warnings;  // a target held in a variable is known only at run time
  // Returns at once, since the engine touches no ID of a reversed range and the bounds checks
  // below would describe skipped writes that are never tried.
  if (kind == 1 && at(1) > at(2)) {
    warnings.push_back(std::string("a range of ") + (switches ? "switches" : "variables") + " given high to low (" +
                       std::to_string(at(1)) + " to " + std::to_string(at(2)) +
                       "): the engine changes nothing; write it from low to high");
    return warnings;
  }
  const int32_t low = kind == 0 ? at(1) : std::min(at(1), at(2));
  const int32_t high = kind == 0 ? at(1) : std::max(at(1), at(2));
  // A range of 0 to 5 has only its low end skipped, while -3 to 0 or a single 0 changes nothing at
  // all, so the wording depends on high.
  if (low < 1) {
    warnings.push_back(high < 1 ? std::string("the engine writes no ") + what + " " + std::to_string(low) +
                                      (kind == 1 ? " to " + std::to_string(high) : "") +
                                      " (IDs start at 1): this operation changes nothing"
                                : std::string("the engine skips the IDs below 1 in this range of ") +
                                      (switches ? "switches" : "variables"));
  }
  // Independent of the check above: a range that starts below 1 and ends past the limit draws both
  // warnings. An ID equal to kMaxGrowableId passes.
  if (high > kMaxGrowableId) {
    warnings.push_back(std::string("no game holds ") + what + " " + std::to_string(high) + " (lists end at " +
                       std::to_string(kMaxGrowableId) + "): the engine writes nothing there");
  }
  return warnings;
}

// Only the lower bound is checked here; a large ID draws no warning.
std::vector<std::string> stateWarnings(int32_t id, const char* what) {
  if (id >= 1) return {};
  return {std::string("no game has ") + what + " " + std::to_string(id) + " (IDs start at 1): this line sets nothing"};
}

}  // namespace vesk::sim
