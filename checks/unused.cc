// Common events nothing calls: content an author may have parked or forgotten (information, off
// unless asked for).
#include <string>
#include <vector>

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
  explicit Unused(const GameUnderCheck& game) : game_(game), called_(game.database.commonEvents.size()) {}

  void list(const ScriptList& list, FindingSink& sink) override {
    if (!sink.enabled(kUnusedCommonEvent)) return;
    const gamefiles::CommandList& lines = list.lines;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines.code(i) == catalogue::kCallEvent && lines.parameter(i, 0) == 0) call(lines.parameter(i, 1));
      if (lines.code(i) == catalogue::kBattleCallCommonEvent) call(lines.parameter(i, 0));
    }
  }

  void finish(FindingSink& sink) override {
    if (!sink.enabled(kUnusedCommonEvent)) return;
    for (size_t at = 0; at < called_.size(); ++at) {
      const gamefiles::CommonEvent& common = game_.database.commonEvents[at];
      if (common.trigger != 5 || common.commands.length <= kEmptyListBytes || called_[at]) continue;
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
  // Only the database's common events can be unused: a call of any other ID is not kept.
  void call(int32_t id) {
    const std::vector<gamefiles::CommonEvent>& commons = game_.database.commonEvents;
    const gamefiles::CommonEvent* common = game_.database.commonEvent(id);
    if (common == nullptr) return;
    // A database written twice over the same ID calls each of them.
    for (auto at = static_cast<size_t>(common - commons.data()); at < commons.size() && commons[at].id == id; ++at) {
      called_[at] = true;
    }
  }

  const GameUnderCheck& game_;
  std::vector<bool> called_;  // by place in the database's list of common events
};

}  // namespace

VESK_DEFINE_CHECK_FAMILY(Unused, Unused, &kUnusedCommonEvent)

}  // namespace vesk::sim
