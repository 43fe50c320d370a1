// Common events nothing calls: content an author may have parked or forgotten (information, off
// unless asked for).
#include <string>

#include "catalogue/catalogue.h"
#include "checks/families.h"
#include "checks/id_set.h"

namespace vesk::sim {

namespace {

const CheckInfo kUnusedCommonEvent{
    "unused-common-event", Severity::kInformation, "suggestion",
    "a common event with the call trigger and a non-empty list that no line calls by number"};

constexpr int32_t kEmptyListBytes = 4;  // the terminator alone: a free slot of the database
constexpr catalogue::CodeSet kCalls{catalogue::kCallEvent, catalogue::kBattleCallCommonEvent};

class Unused final : public CheckFamily {
 public:
  explicit Unused(const GameUnderCheck& game) : game_(game) {}

  void list(const ScriptList& list, FindingSink& sink) override {
    if (!sink.enabled(kUnusedCommonEvent)) return;
    const gamefiles::CommandList& lines = list.lines;
    forEachLineOf(list, kCalls, [&](size_t i) {
      if (lines.code(i) == catalogue::kCallEvent && lines.parameter(i, 0) == 0) call(lines.parameter(i, 1));
      if (lines.code(i) == catalogue::kBattleCallCommonEvent) call(lines.parameter(i, 0));
    });
  }
  const catalogue::CodeSet* codes() const override { return &kCalls; }

  void finish(FindingSink& sink) override {
    if (!sink.enabled(kUnusedCommonEvent)) return;
    for (const gamefiles::CommonEvent& common : game_.database.commonEvents) {
      if (common.trigger != 5 || common.commands.length <= kEmptyListBytes || called_.has(common.id)) continue;
      GamePlace place;
      place.common = true;
      place.commonEvent = common.id;
      place.commonEventName = std::string(game_.names.commonEventName(common.id));
      Finding f = findingWithoutLine(kUnusedCommonEvent, place, "common event");
      f.message = "no line of the game calls this common event by its number (a call through a variable may)";
      f.cause = "common " + std::to_string(common.id);
      sink.add(std::move(f));
    }
  }

 private:
  // Calls are kept by ID (a real game has tens of thousands), so that a database written twice
  // over the same ID has each of them called.
  void call(int32_t id) { called_.add(id); }

  const GameUnderCheck& game_;
  IdSet called_;
};

}  // namespace

VESK_DEFINE_CHECK_FAMILY(Unused, Unused, &kUnusedCommonEvent)

}  // namespace vesk::sim
