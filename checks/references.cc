// Calls, jumps and transfers to what is not there: the game ends with an error, or a line does
// something other than what is written.
#include <string>

#include "catalogue/catalogue.h"
#include "checks/families.h"
#include "checks/id_set.h"

namespace vesk::sim {

namespace {

// Looks up the target of each call, jump and transfer that names it by number, and reports those
// that are not there. The constructor gathers the usable common event and map IDs before any list
// is read. list() then settles calls and transfers as it meets them, but only notes that a jump
// occurred, since its label may stand further down; jumps() resolves those in passes of its own.
// The ID sets do not change after construction, so no list affects the findings of another.
const CheckInfo kCallMissing{
    "call-missing", Severity::kError, "problem",
    "a call of a common event the database does not define, or of a map event or page its map does not have"};
const CheckInfo kJumpMissingLabel{"jump-missing-label", Severity::kError, "problem",
                                  "a jump to a label number that no label line of the same list has"};
const CheckInfo kTransferMissingMap{"transfer-missing-map", Severity::kError, "problem",
                                    "a transfer to a map the map tree does not list, or whose map file is missing"};

using catalogue::kCallEvent, catalogue::kLabel;
constexpr int32_t kBattleCallCommon = catalogue::kBattleCallCommonEvent, kJump = catalogue::kJumpToLabel,
                  kTransfer = catalogue::kTransferPlayer;
constexpr int32_t kThisEvent = 10005;  // a character ID, not a command
// Label lines are left out: without a jump they give nothing to check, and with one jumps() reads
// them itself.
constexpr catalogue::CodeSet kReferences{kCallEvent, kBattleCallCommon, kJump, kTransfer};

class References final : public CheckFamily {
 public:
  // What a call or a transfer names is looked up in sets made once, not searched for: a real game
  // has tens of thousands of such lines.
  explicit References(const GameUnderCheck& game) : game_(game) {
    for (const gamefiles::CommonEvent& common : game.database.commonEvents) definedCommons_.add(common.id);
    for (const gamefiles::MapTreeEntry& entry : game.tree.entries) {
      // Two entries may share an ID. Asking entry() makes the set follow the same entry that
      // transfer() gets when it looks for the reason.
      const gamefiles::MapTreeEntry* listed = game.tree.entry(entry.id);  // the one a search finds, as below
      if (listed->kind == 1 && game.folder.hasMap(entry.id)) readyMaps_.add(entry.id);
    }
  }

  void list(const ScriptList& list, FindingSink& sink) override {
    if (!sink.enabled(kCallMissing) && !sink.enabled(kJumpMissingLabel) && !sink.enabled(kTransferMissingMap)) return;
    const gamefiles::CommandList& lines = list.lines;
    bool anyJump = false;
    forEachLineOf(list, kReferences, [&](size_t i) {
      switch (lines.code(i)) {
        case kCallEvent:
        case kBattleCallCommon: call(list, i, sink); break;
        case kJump: anyJump = true; break;
        case kTransfer: transfer(list, i, sink); break;
        default: break;
      }
    });
    // Runs after the walk, and spares lists without a jump the two extra passes.
    if (anyJump && sink.enabled(kJumpMissingLabel)) jumps(list, sink);
  }
  const catalogue::CodeSet* codes() const override { return &kReferences; }

 private:
  void call(const ScriptList& list, size_t i, FindingSink& sink) {
    if (!sink.enabled(kCallMissing)) return;
    const gamefiles::CommandList& lines = list.lines;
    const bool battleCall = lines.code(i) == kBattleCallCommon;
    // A battle call has no kind parameter: its first parameter is already the common event's ID.
    // Treated as kind 0 it shares the branch below, with the ID read one place earlier: parameters
    // (0, 12) of a plain call and (12) of a battle call both look up common event 12.
    const int32_t kind = battleCall ? 0 : lines.parameter(i, 0);
    if (kind == 0) {
      const int32_t id = lines.parameter(i, battleCall ? 0 : 1);
      if (definedCommons_.has(id)) return;
      Finding f = findingAt(kCallMissing, list, i, game_.names);
      // Made from the target alone, so two calls of the same absent event carry the same cause.
      f.cause = "common " + std::to_string(id);
      f.message = "calls common event " + std::to_string(id) + ", which the database does not define: the game ends "
                  "here with an error";
      f.subjects = {{"common_event_target", id}};
      sink.add(std::move(f));
      return;
    }
    // A map event by number: only a map page's own map is known (a common event's or a battle's
    // target depends on where it runs); through variables, nothing is known.
    if (kind != 1 || list.kind != ScriptList::Kind::kMapPage) return;
    int32_t eventId = lines.parameter(i, 1);
    const int32_t page = lines.parameter(i, 2);
    // Must come before the lookup: 10005 is no event's number in the map but stands for the event
    // that holds this page. In event 7 the lookup, cause and message all use 7, and the page can
    // still be absent.
    if (eventId == kThisEvent) eventId = list.event->id;
    const gamefiles::MapEvent* event = list.map->event(eventId);
    if (event != nullptr && event->page(page) != nullptr) return;
    Finding f = findingAt(kCallMissing, list, i, game_.names);
    // The map is part of the cause because an event number means something only within its map.
    f.cause = "map " + std::to_string(list.place.map) + " event " + std::to_string(eventId) + " page " + std::to_string(page);
    // A null event is told apart first, since the other wording reads its page count: "calls page
    // 3 of event 7, which has 1 page".
    f.message = event == nullptr ? "calls event " + std::to_string(eventId) + ", which this map does not have"
                                 : "calls page " + std::to_string(page) + " of event " + std::to_string(eventId) +
                                       ", which has " + std::to_string(event->pages.size()) + " page" +
                                       (event->pages.size() == 1 ? "" : "s");
    f.message += ": the game ends here with an error";
    f.subjects = {{"event_target", eventId}, {"page_target", page}};
    sink.add(std::move(f));
  }

  void jumps(const ScriptList& list, FindingSink& sink) {
    const gamefiles::CommandList& lines = list.lines;
    std::vector<int32_t> labels;
    // All labels are collected before any jump is judged, so jumps backwards and forwards count
    // alike, and a label number used twice does no harm.
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines.code(i) == kLabel) labels.push_back(lines.parameter(i, 0));
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines.code(i) != kJump) continue;
      const int32_t label = lines.parameter(i, 0);
      bool found = false;
      for (int32_t l : labels) found = found || l == label;
      if (found) continue;
      Finding f = findingAt(kJumpMissingLabel, list, i, game_.names);
      f.cause = "label " + std::to_string(label);
      f.message = "jumps to label " + std::to_string(label) +
                  ", which no label line of this list has: the game carries on with the next line";
      f.subjects = {{"label", label}};
      sink.add(std::move(f));
    }
  }

  void transfer(const ScriptList& list, size_t i, FindingSink& sink) {
    if (!sink.enabled(kTransferMissingMap)) return;
    const int32_t map = list.lines.parameter(i, 0);
    // The common case ends here; the lookups below only find out which of the two reasons applies.
    if (readyMaps_.has(map)) return;
    const gamefiles::MapTreeEntry* entry = game_.tree.entry(map);
    std::string why;
    // An entry of another kind than 1 counts as not listed, even if a map file with that number
    // exists.
    if (entry == nullptr || entry->kind != 1) {
      why = "which the map tree does not list";
    } else if (!game_.folder.hasMap(map)) {
      why = "whose file " + gamefiles::mapFileName(map) + " is missing";
    } else {
      // The map passes both tests here although the set did not hold it, so there is nothing to
      // report.
      return;
    }
    Finding f = findingAt(kTransferMissingMap, list, i, game_.names);
    f.cause = "map " + std::to_string(map);
    f.message = "transfers the player to map " + std::to_string(map) + ", " + why + ": there is no such map to arrive on";
    f.subjects = {{"map_target", map}};
    sink.add(std::move(f));
  }

  // Held by reference, so the game must outlive this family.
  const GameUnderCheck& game_;
  IdSet definedCommons_;
  IdSet readyMaps_;  // listed as maps, with their files
};

}  // namespace

VESK_DEFINE_CHECK_FAMILY(Reference, References, &kCallMissing, &kJumpMissingLabel, &kTransferMissingMap)

}  // namespace vesk::sim
