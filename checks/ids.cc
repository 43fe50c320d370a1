// Switch and variable IDs beyond the counts the database declares, or below 1: a write grows the
// game's list past the named slots, a read gives OFF or 0. Almost always a typo or an event copied
// from another game.
#include <string>

#include "catalogue/catalogue.h"
#include "checks/families.h"

namespace vesk::sim {

namespace {

// The one check of this family. Both script lines and start conditions report under it, so list,
// page and commonEvent each ask whether it is enabled before looking at any ID.
const CheckInfo kIdBeyondDatabase{
    "id-beyond-database", Severity::kWarning, "problem",
    "a switch or variable ID in an operation, a branch or a condition beyond the count the database declares, "
    "or below 1"};

using catalogue::kSwitchOperation, catalogue::kVariableOperation, catalogue::kBranch;
// The walk picks out lines by this set through codes(), so a code that list is to examine must be
// added here too.
constexpr catalogue::CodeSet kNaming{kSwitchOperation, kVariableOperation, kBranch};  // lines that name IDs

class Ids final : public CheckFamily {
 public:
  explicit Ids(const GameUnderCheck& game) : game_(game) {}

  void list(const ScriptList& list, FindingSink& sink) override {
    if (!sink.enabled(kIdBeyondDatabase)) return;
    const gamefiles::CommandList& lines = list.lines;
    forEachLineOf(list, kNaming, [&](size_t i) {
      const int32_t code = lines.code(i);
      auto p = [&](size_t n) { return lines.parameter(i, n); };
      auto check = [&](bool switches, int32_t id) {
        if (!outside(switches, id)) return;
        Finding f = findingAt(kIdBeyondDatabase, list, i, game_.names);
        describe(f, switches, id, list.place);
        sink.add(std::move(f));
      };
      // A branch names a switch when p(0) is 0 and a variable when it is 1. Parameters 1, 5, 1,
      // 900 check variables 5 and 900; with p(2) at 0, the 900 is not taken for an ID.
      if (code == kBranch) {
        if (p(0) == 0) check(true, p(1));
        if (p(0) == 1) {
          check(false, p(1));
          if (p(2) == 1) check(false, p(3));
        }
        // Ends this line only; the next picked line still gets its turn.
        return;
      }
      const bool switches = code == kSwitchOperation;
      switch (p(0)) {
        case 0: check(switches, p(1)); break;
        // A range is judged by its two ends: if both are within the count, so is every ID between.
        // With 100 switches declared, 90 to 120 gives one finding, for 120. Equal ends are checked
        // once, so one ID is not reported twice.
        case 1:
          check(switches, p(1));
          if (p(2) != p(1)) check(switches, p(2));
          break;
        // Checked as a variable even in a switch operation; the ID it will hold is not known here.
        case 2: check(false, p(1)); break;  // the variable that holds the ID
        default: break;
      }
      // The operand is checked whatever the target was, so one variable operation can give up to
      // three findings.
      if (!switches && (p(4) == 1 || p(4) == 2)) check(false, p(5));
    });
  }
  const catalogue::CodeSet* codes() const override { return &kNaming; }

  // Called even for a page whose script failed to decode, with an empty list, so it relies on the
  // page's conditions alone. An ID whose flag is off is ignored.
  void page(const ScriptList& list, FindingSink& sink) override {
    if (!sink.enabled(kIdBeyondDatabase)) return;
    const gamefiles::PageConditions& c = list.page->conditions;
    using Flag = gamefiles::PageConditions;
    if (c.flags & Flag::kSwitchA) condition(list, true, c.switchA, sink);
    if (c.flags & Flag::kSwitchB) condition(list, true, c.switchB, sink);
    if (c.flags & Flag::kVariable) condition(list, false, c.variable, sink);
  }

  void commonEvent(const ScriptList& list, FindingSink& sink) override {
    if (sink.enabled(kIdBeyondDatabase) && list.common->switchCondition) {
      condition(list, true, list.common->conditionSwitch, sink);
    }
  }

 private:
  // Both bounds are inclusive: with 100 declared, 1 and 100 pass while 0 and 101 are outside.
  bool outside(bool switches, int32_t id) const {
    return id < 1 || id > (switches ? game_.database.switchCount : game_.database.variableCount);
  }

  void condition(const ScriptList& list, bool switches, int32_t id, FindingSink& sink) {
    if (!outside(switches, id)) return;
    Finding f = findingWithoutLine(kIdBeyondDatabase, list.place,
                                   std::string("condition ") + (switches ? "switch " : "variable ") + std::to_string(id));
    describe(f, switches, id, list.place);
    // Must follow describe, which sets the message anew; its text starts with "names", so the
    // prefix completes the sentence.
    f.message = (list.common ? "the common event's condition " : "this page's condition ") + f.message;
    sink.add(std::move(f));
  }

  // Findings of one map (or of the common events, or of the battles) are one cause: an event
  // copied from another game brings many such IDs at once.
  void describe(Finding& f, bool switches, int32_t id, const GamePlace& place) const {
    const char* what = switches ? "switch" : "variable";
    const int32_t declared = switches ? game_.database.switchCount : game_.database.variableCount;
    const std::string owner = place.common ? "common events" : place.battle ? "battle events" : "map " + std::to_string(place.map);
    // lintGame groups by this text, so it leaves out the ID: switches 120 and 130 on map 3 share a
    // group, while variables there form another.
    f.cause = std::string(what) + " IDs in " + owner;
    if (id < 1) {
      f.message = "names " + std::string(what) + " " + std::to_string(id) + ", but IDs start at 1: the engine skips it (a read gives " +
                  (switches ? "OFF" : "0") + ")";
    } else {
      f.message = "names " + std::string(what) + " " + std::to_string(id) + ", beyond the " + std::to_string(declared) +
                  " the database declares: a write grows the game's " + what + " list past its named slots, a read "
                  "gives " + (switches ? "OFF" : "0") + " (a typo, or an event copied from another game?)";
    }
    f.groupMessage = std::string(what) + " IDs beyond the " + std::to_string(declared) + " the database declares (or below 1) in the " +
                     owner + ": an event copied from another game, or typos?";
    f.subjects = {{what, id}, {"declared", declared}};
  }

  const GameUnderCheck& game_;
};

}  // namespace

// Stands outside the unnamed namespace so that IdChecks and makeId match their declarations in
// families.h and can be linked from other files.
VESK_DEFINE_CHECK_FAMILY(Id, Ids, &kIdBeyondDatabase)

}  // namespace vesk::sim
