// What a lint check is and what it finds. Each family of checks (one file each) declares its checks
// beside their rules: a stable id, a severity, a kind (a problem: the game does something other than
// written; a suggestion: content nothing uses) and a one-line description; and it visits the game's
// scripts, pages and common events, reporting findings with the place an author finds them at.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalogue.h"
#include "gamefiles/command_list.h"
#include "gamefiles/database.h"
#include "gamefiles/game_folder.h"
#include "gamefiles/map_tree.h"
#include "gamefiles/map_unit.h"
#include "codepage/codepage.h"
#include "readable/game_names.h"
#include "readable/game_place.h"

namespace vesk::sim {

enum class Severity { kError, kWarning, kInformation };
const char* severityName(Severity severity);  // "error", "warning", "information"

struct CheckInfo {
  const char* id;
  Severity severity;
  const char* kind;  // "problem" or "suggestion"
  const char* description;
};

// One occurrence of what a check finds.
struct Finding {
  const CheckInfo* check = nullptr;
  // Findings of one check with the same cause are reported once, with all their places.
  std::string cause;
  std::string message;       // this occurrence, UTF-8
  std::string groupMessage;  // for a group whose messages differ; empty: the first message
  GamePlace place;           // line 0: a page's or common event's condition, or a whole map
  std::string quote;         // the line in its readable form; empty for none
  std::vector<std::pair<std::string, int64_t>> subjects;  // "switch", "label", "map_target", ...
  std::string fingerprint;   // what the baseline knows the line by, whatever its number
};

// A game being checked: its files, and its names for messages and quotes.
struct GameUnderCheck {
  const gamefiles::GameFolder& folder;
  const gamefiles::Database& database;
  const gamefiles::MapTree& tree;
  readable::FileNames& names;
  const Codepage* codepagePointer;
  const Codepage& codepage() const { return *codepagePointer; }
};

// One script: a common event's, a map event page's, or a troop's battle page.
struct ScriptList {
  enum class Kind { kCommon, kMapPage, kBattlePage } kind;
  const gamefiles::CommandList& lines;
  const GamePlace& place;                           // its line 0
  const gamefiles::MapUnit* map = nullptr;          // a map page's map and event
  const gamefiles::MapEvent* event = nullptr;
  const gamefiles::EventPage* page = nullptr;
  const gamefiles::CommonEvent* common = nullptr;   // a common event's record
  // The lines whose codes are among those the family given the list asked for (CheckFamily::codes),
  // in order, when the walk picked them out in its one pass over the list; null when it did not.
  const std::vector<uint32_t>* picked = nullptr;
};

// Calls each(i) for every line i of `list` whose code is in `codes`, in order: from the lines the
// walk picked out for the family when it did (`codes` must then be what the family asked for),
// else by a look at every line.
template <typename Each>
void forEachLineOf(const ScriptList& list, const catalogue::CodeSet& codes, Each each) {
  if (list.picked != nullptr) {
    for (const uint32_t i : *list.picked) each(static_cast<size_t>(i));
    return;
  }
  for (size_t i = 0; i < list.lines.size(); ++i) {
    if (codes.has(list.lines.code(i))) each(i);
  }
}

// Where the findings go.
class FindingSink {
 public:
  virtual ~FindingSink() = default;
  virtual bool enabled(const CheckInfo& check) const = 0;
  virtual void add(Finding finding) = 0;
  // A remark for the summary: what was not checked, and why.
  virtual void note(std::string text) = 0;
};

// A family of checks: its visits, in the walk's order (common events, then maps one at a time with
// their pages, then battle pages), and a last word when the walk is done. A family is made only
// when one of its checks is on (checkFamilies).
class CheckFamily {
 public:
  virtual ~CheckFamily() = default;
  // The codes of the lines the family's list() acts on, which the walk then picks out of each list
  // for it (ScriptList::picked) in one pass for every family; null for a family that looks at
  // every line.
  virtual const catalogue::CodeSet* codes() const { return nullptr; }
  virtual void list(const ScriptList&, FindingSink&) {}
  // A map event page's conditions (after its list), and a common event's trigger and switch.
  virtual void page(const ScriptList&, FindingSink&) {}
  virtual void commonEvent(const ScriptList&, FindingSink&) {}
  virtual void finish(FindingSink&) {}
};

// Every check there is, in the order `vesk-sim lint --list-checks` gives them.
const std::vector<const CheckInfo*>& allChecks();
// The families for one game that have a check `sink` enables: the others would only be asked, on
// every list, whether they have anything to do.
std::vector<std::unique_ptr<CheckFamily>> checkFamilies(const GameUnderCheck& game, const FindingSink& sink);

// Helpers for families: a finding at line `line` (from 0) of `list`, quoted in its readable form.
Finding findingAt(const CheckInfo& check, const ScriptList& list, size_t line, readable::GameNames& names);
// A finding without a line: a page's or common event's condition, a whole common event; the
// fingerprint says what it is about.
Finding findingWithoutLine(const CheckInfo& check, const GamePlace& place, std::string fingerprint);
// A line's fingerprint: its code, indent, text and parameters, not its number.
std::string lineFingerprint(const gamefiles::CommandList& lines, size_t line);

}  // namespace vesk::sim
