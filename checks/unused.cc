// Common events nothing calls: content an author may have parked or forgotten (information, off
// unless asked for).
#include <set>
#include <string>

#include "catalogue/catalogue.h"
#include "checks/families.h"

namespace vesk::sim {

namespace {

const CheckInfo kUnusedCommonEvent{
    "unused-common-event", Severity::kInformation, "suggestion",
    "a common event with the call trigger and a non-empty list that no line calls by number"};

constexpr int32_t kEmptyListBytes = 4;  // the terminator alone: a free slot of the database

class Unused final : public CheckFamily {
 public:
  explicit Unused(const GameUnderCheck& game) : game_(game) {}

  void list(const ScriptList& list, FindingSink& sink) override {
    if (!sink.enabled(kUnusedCommonEvent)) return;
    const gamefiles::CommandList& lines = list.lines;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines.code(i) == catalogue::kCallEvent && lines.parameter(i, 0) == 0) called_.insert(lines.parameter(i, 1));
      if (lines.code(i) == catalogue::kBattleCallCommonEvent) called_.insert(lines.parameter(i, 0));
    }
  }

  void finish(FindingSink& sink) override {
    if (!sink.enabled(kUnusedCommonEvent)) return;
    for (const gamefiles::CommonEvent& common : game_.database.commonEvents) {
      if (common.trigger != 5 || common.commands.length <= kEmptyListBytes || called_.count(common.id) != 0) continue;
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
  const GameUnderCheck& game_;
  std::set<int32_t> called_;
};

}  // namespace

VESK_DEFINE_CHECK_FAMILY(Unused, Unused, &kUnusedCommonEvent)

}  // namespace vesk::sim
