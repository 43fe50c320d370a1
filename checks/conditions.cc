// Conditions nothing in the game can make true: a page that needs a switch ON, or a variable
// condition that fails while the variable is 0, when no line or place of the game turns that
// switch on or writes such a value; a parallel or autorun common event whose switch nothing turns
// on. Writers: switch and variable operations, move-route steps (in move lines and in pages' own
// routes), switch items and skills, teleport and escape targets, and the lines that store input,
// places and the like, in map pages, common events and battle pages.
#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "checks/families.h"
#include "checks/id_set.h"
#include "gamefiles/move_route.h"
#include "readable/command_text.h"

namespace vesk::sim {

namespace {

const CheckInfo kConditionNeverSet{
    "condition-never-set", Severity::kWarning, "problem",
    "a page or common event condition that requires a switch ON or a variable value that nothing in the game "
    "can set: the page never becomes active"};

// An operator outside 0..5 is ignored: the condition holds.
bool compares(int64_t a, int64_t b, int32_t how) { return how < 0 || how > 5 || gamefiles::compareBy(a, b, how); }

// A condition to decide once every writer has been seen. Kept small: a real game has thousands,
// and only the few nothing can make true become findings, with their words.
struct Pending {
  enum Kind : uint8_t { kPageSwitch, kPageVariable, kAutorunSwitch, kParallelSwitch } kind;
  int32_t id;
  int32_t comparison, value;  // a variable condition
  // The place: a map event's page, or a common event.
  int32_t map, event, x, y, page, commonEvent;
  std::string eventName;  // the only name the walk cannot give again at the end
};

// The lines that may turn a switch on or store a value.
constexpr catalogue::CodeSet kWriters{
    catalogue::kSwitchOperation, catalogue::kVariableOperation, catalogue::kSetMoveRoute,
    catalogue::kTeleportTargets, catalogue::kEscapeTarget,       catalogue::kInputNumber,
    catalogue::kKeyInput,        catalogue::kMemorizeLocation,  catalogue::kGetTerrainId,
    catalogue::kGetEventId,      catalogue::kSimulatedAttack};

// IDs written: single ones (most writes) in a set, ranges as they are.
struct Written {
  IdSet single;
  std::vector<std::pair<int32_t, int32_t>> ranges;
  void add(int32_t first, int32_t last) {
    if (first > last) return;  // a range high to low writes nothing
    if (first == last) {
      single.add(first);
    } else {
      ranges.emplace_back(first, last);
    }
  }
  bool has(int32_t id) const {
    return single.has(id) || std::any_of(ranges.begin(), ranges.end(), [&](const auto& r) { return r.first <= id && id <= r.second; });
  }
};

class Conditions final : public CheckFamily {
 public:
  explicit Conditions(const GameUnderCheck& game) : game_(game) {
    for (const auto& [item, id] : game.database.switchItems) switchesOn_.add(id, id);
    for (const auto& [skill, id] : game.database.switchSkills) switchesOn_.add(id, id);
  }

  void list(const ScriptList& list, FindingSink& sink) override {
    if (!sink.enabled(kConditionNeverSet)) return;
    const gamefiles::CommandList& lines = list.lines;
    forEachLineOf(list, kWriters, [&](size_t i) {
      auto p = [&](size_t n) { return lines.parameter(i, n); };
      switch (lines.code(i)) {
        case catalogue::kSwitchOperation: {  // switch operation: ON and toggle can turn a switch on
          const int32_t operation = p(3);
          if (operation != 0 && operation < 2) break;
          if (p(0) == 0) switchesOn_.add(p(1), p(1));
          if (p(0) == 1) switchesOn_.add(p(1), p(2));
          if (p(0) == 2 && anySwitch_.empty()) anySwitch_ = where(list, i);
          break;
        }
        case catalogue::kVariableOperation: variableOperation(list, i); break;
        case catalogue::kSetMoveRoute: {
          const gamefiles::MoveRoute route = gamefiles::decodeSpelledRoute(lines.parameters(i), lines.parameterCount(i), 4);
          routeWrites(route);
          break;
        }
        case catalogue::kTeleportTargets:
          if (p(4) != 0) switchesOn_.add(p(5), p(5));
          break;
        case catalogue::kEscapeTarget:
          if (p(3) != 0) switchesOn_.add(p(4), p(4));
          break;
        case catalogue::kInputNumber: anyValue_.add(p(1), p(1)); break;
        case catalogue::kKeyInput: anyValue_.add(p(0), p(0)); break;
        case catalogue::kMemorizeLocation: anyValue_.add(p(0), p(0)), anyValue_.add(p(1), p(1)), anyValue_.add(p(2), p(2)); break;
        case catalogue::kGetTerrainId:
        case catalogue::kGetEventId: anyValue_.add(p(3), p(3)); break;
        case catalogue::kSimulatedAttack:
          if (p(6) != 0) anyValue_.add(p(7), p(7));
          break;
        default: break;
      }
    });
  }
  const catalogue::CodeSet* codes() const override { return &kWriters; }

  void page(const ScriptList& list, FindingSink& sink) override {
    if (!sink.enabled(kConditionNeverSet)) return;
    if (list.page->moveRoute.length > 0) {
      const gamefiles::Span span = list.page->moveRoute;
      routeWrites(gamefiles::decodePackedRoute(std::string_view(list.map->bytes).substr(span.offset, span.length)));
    }
    const gamefiles::PageConditions& c = list.page->conditions;
    using Flag = gamefiles::PageConditions;
    if (c.flags & Flag::kSwitchA) pend(list, Pending::kPageSwitch, c.switchA, 0, 0);
    if (c.flags & Flag::kSwitchB) pend(list, Pending::kPageSwitch, c.switchB, 0, 0);
    if (c.flags & Flag::kVariable) {
      const int32_t how = game_.database.laterEdition ? c.comparison : 1;
      if (compares(0, c.value, how)) return;  // holds while the variable is 0: a new game can show it
      pend(list, Pending::kPageVariable, c.variable, how, c.value);
    }
  }

  void commonEvent(const ScriptList& list, FindingSink& sink) override {
    const gamefiles::CommonEvent& common = *list.common;
    if (!sink.enabled(kConditionNeverSet) || !common.switchCondition || (common.trigger != 3 && common.trigger != 4)) return;
    pend(list, common.trigger == 3 ? Pending::kAutorunSwitch : Pending::kParallelSwitch, common.conditionSwitch, 0, 0);
  }

  void finish(FindingSink& sink) override {
    if (!anySwitch_.empty()) {
      sink.note("condition-never-set: switch conditions are not checked, since " + anySwitch_ +
                " sets a switch whose ID a variable holds, which may be any");
    }
    if (!anyVariable_.empty()) {
      sink.note("condition-never-set: variable conditions are not checked, since " + anyVariable_ +
                " writes a variable whose ID a variable holds, which may be any");
    }
    sortWrites(constants_.others.list);
    for (const Pending& p : pending_) {
      const bool isVariable = p.kind == Pending::kPageVariable;
      if (isVariable ? (!anyVariable_.empty() || canHold(p)) : (!anySwitch_.empty() || switchesOn_.has(p.id))) continue;
      sink.add(findingOf(p));
    }
  }

 private:
  static std::string where(const ScriptList& list, size_t line) {
    GamePlace place = list.place;
    place.line = static_cast<int32_t>(line + 1);
    return describe(place);
  }

  void variableOperation(const ScriptList& list, size_t i) {
    const gamefiles::CommandList& lines = list.lines;
    auto p = [&](size_t n) { return lines.parameter(i, n); };
    const int32_t kind = p(0), operation = p(3), operand = p(4);
    if (kind == 2) {
      if (anyVariable_.empty()) anyVariable_ = where(list, i);
      return;
    }
    if (kind != 0 && kind != 1) return;
    const int32_t first = p(1), last = kind == 0 ? p(1) : p(2);
    if (first > last || operation < 0 || operation > 5 || operand > 8) return;  // changes nothing
    // Each ID of a narrow range is noted; a wide one (no real game has one) may write anything.
    const bool wide = static_cast<int64_t>(last) - first > 1000;
    if ((operation == 1 || operation == 2) && operand == 0 && p(5) == 0) return;  // adds nothing
    if (wide || (operation != 0 && !(operation >= 3 && operand == 0)) || (operation == 0 && operand != 0)) {
      anyValue_.add(first, last);
      return;
    }
    for (int64_t id = first; id <= last; ++id) {
      if (operation == 0) {
        constants_.add(static_cast<int32_t>(id), p(5));
      } else {
        scaled_.add(static_cast<int32_t>(id));
      }
    }
  }

  void routeWrites(const gamefiles::MoveRoute& route) {
    for (const gamefiles::MoveStep& step : route.steps) {
      if (step.code == gamefiles::kMoveSwitchOn && !step.arguments.empty()) switchesOn_.add(step.arguments[0], step.arguments[0]);
    }
  }

  using WriteList = std::deque<std::pair<int32_t, int32_t>>;
  // Writes kept for the end (the constants past the small ones). A game may write the same ones to
  // the same variables again and again: the list drops its repeats whenever it reaches its bound,
  // which doubles only when that freed little, so that it holds about the different writes, not
  // every one. In blocks, so that growing copies nothing (a list of tens of thousands would be twice
  // over while it grew).
  struct Writes {
    WriteList list;
    size_t bound = 1024;
    void add(int32_t id, int32_t value) {
      if (list.size() >= bound) {
        sortWrites(list);
        if (list.size() > bound / 4 * 3) bound *= 2;
      }
      list.emplace_back(id, value);
    }
  };

  // The constants set in each variable. A real game sets small ones (states, counts, IDs), the same
  // again and again: those from 0 to 63 are bits of one word per variable, set in one step whatever
  // the repeats, and only the rest are kept as writes.
  struct Constants {
    static constexpr int32_t kSmall = 64;
    static constexpr int32_t kWorded = 1 << 14;  // a table of at most 128 KiB
    std::vector<uint64_t> small;                 // by variable ID: bit v for the value v
    Writes others;
    void add(int32_t id, int32_t value) {
      if (id < 0 || id >= kWorded || value < 0 || value >= kSmall) {
        others.add(id, value);
        return;
      }
      if (static_cast<size_t>(id) >= small.size()) small.resize(static_cast<size_t>(id) + 1);
      small[static_cast<size_t>(id)] |= uint64_t{1} << value;
    }
    // Whether `holds` is true of a small constant stored in variable `id`.
    template <typename Holds>
    bool anySmall(int32_t id, Holds holds) const {
      if (id < 0 || static_cast<size_t>(id) >= small.size()) return false;
      for (uint64_t bits = small[static_cast<size_t>(id)]; bits != 0; bits &= bits - 1) {
        if (holds(__builtin_ctzll(bits))) return true;
      }
      return false;
    }
  };

  // Sorts (ID, value) writes and drops repeats. A game may write such constants thousands of times
  // to a thousand or so variables: the writes are put in order of ID by counting them (IDs
  // are small), then each ID's few values sorted, rather than the whole list sorted by comparison.
  static void sortWrites(WriteList& writes) {
    int32_t top = 0;
    for (const auto& w : writes) {
      if (w.first < 0 || w.first >= kTabled) {  // no real game's: the plain sort
        std::sort(writes.begin(), writes.end());
        writes.erase(std::unique(writes.begin(), writes.end()), writes.end());
        return;
      }
      top = std::max(top, w.first);
    }
    // Each ID's writes counted, then moved to their ID's stretch in place (a second list of tens of
    // thousands of writes would be the check's largest allocation), then each stretch sorted and
    // its repeats dropped.
    std::vector<uint32_t> begin(static_cast<size_t>(top) + 2, 0);
    for (const auto& w : writes) ++begin[static_cast<size_t>(w.first) + 1];
    for (size_t id = 1; id < begin.size(); ++id) begin[id] += begin[id - 1];
    std::vector<uint32_t> next(begin.begin(), begin.end() - 1);  // the first of each stretch not yet in place
    for (size_t id = 0; id < next.size(); ++id) {
      while (next[id] < begin[id + 1]) {
        auto& w = writes[next[id]];
        const auto home = static_cast<size_t>(w.first);
        if (home == id) {
          ++next[id];
        } else {
          std::swap(w, writes[next[home]++]);  // one more write in its place each time
        }
      }
    }
    size_t kept = 0;
    for (size_t id = 0; id + 1 < begin.size(); ++id) {
      const auto from = writes.begin() + static_cast<ptrdiff_t>(begin[id]);
      const auto to = writes.begin() + static_cast<ptrdiff_t>(begin[id + 1]);
      if (to - from > 1) std::sort(from, to);  // most IDs are written one value
      for (auto it = from; it != to; ++it) {
        if (it == from || *it != *(it - 1)) writes[kept++] = *it;
      }
    }
    writes.resize(kept);
  }

  bool canHold(const Pending& p) const {
    if (anyValue_.has(p.id)) return true;
    const bool scaled = scaled_.has(p.id);
    // A scaled constant other than 0 may become anything.
    auto makesHold = [&](int32_t value) { return compares(value, p.value, p.comparison) || (scaled && value != 0); };
    if (constants_.anySmall(p.id, makesHold)) return true;
    const WriteList& others = constants_.others.list;
    const auto from = std::lower_bound(others.begin(), others.end(), std::make_pair(p.id, INT32_MIN));
    for (auto it = from; it != others.end() && it->first == p.id; ++it) {
      if (makesHold(it->second)) return true;
    }
    return false;
  }

  // Whether a condition is already known to be met by a line seen: in a real game that is most of
  // them. Only the tables are asked, not the ranges, which may be many; the end asks everything.
  bool settled(Pending::Kind kind, int32_t id, int32_t comparison, int32_t value) const {
    const bool isVariable = kind == Pending::kPageVariable;
    if (!(isVariable ? anyVariable_ : anySwitch_).empty()) return true;
    if ((isVariable ? anyValue_ : switchesOn_).single.has(id)) return true;
    // A small constant stored that makes it true: later writes only add values.
    return isVariable && constants_.anySmall(id, [&](int32_t stored) { return compares(stored, value, comparison); });
  }

  // A condition to be asked again at the end, unless a line already seen makes it true.
  void pend(const ScriptList& list, Pending::Kind kind, int32_t id, int32_t comparison, int32_t value) {
    if (settled(kind, id, comparison, value)) return;
    // Before the list grows, those settled since they were kept are let go: the list then holds
    // about the conditions not yet met, not every one the walk has passed. It grows when that
    // freed little, so that each condition is looked at again a few times at most.
    if (pending_.size() == pending_.capacity()) {
      pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                    [&](const Pending& p) { return settled(p.kind, p.id, p.comparison, p.value); }),
                     pending_.end());
      if (pending_.size() > pending_.capacity() / 4 * 3) pending_.reserve(pending_.capacity() * 2);
    }
    const GamePlace& at = list.place;
    pending_.push_back(Pending{kind, id, comparison, value, at.map, at.event, at.x, at.y, at.page, at.commonEvent,
                               at.common ? std::string() : at.eventName});
  }

  // The finding of a condition nothing can make true, in the words the walk would have used.
  Finding findingOf(const Pending& p) const {
    GamePlace place;
    if (p.kind == Pending::kAutorunSwitch || p.kind == Pending::kParallelSwitch) {
      place.common = true;
      place.commonEvent = p.commonEvent;
      place.commonEventName = std::string(game_.names.commonEventName(p.commonEvent));
    } else {
      place.map = p.map;
      place.mapName = std::string(game_.names.mapName(p.map));
      place.event = p.event;
      place.eventName = p.eventName;
      place.x = p.x;
      place.y = p.y;
      place.page = p.page;
    }
    if (p.kind == Pending::kPageVariable) {
      Finding finding = findingWithoutLine(kConditionNeverSet, place, "");
      std::string text;
      readable::appendVariable(text, p.id, game_.names);
      static const char* const kOperators[] = {"==", ">=", "<=", ">", "<", "!="};
      finding.message = "this page needs " + text + " " + kOperators[p.comparison] + " " + std::to_string(p.value) +
                        ", but nothing in the game stores a value that makes it hold: the page never becomes active";
      finding.cause = "variable " + std::to_string(p.id) + " " + kOperators[p.comparison] + " " + std::to_string(p.value);
      finding.subjects = {{"variable", p.id}};
      finding.fingerprint = "condition " + finding.cause;
      return finding;
    }
    Finding finding = findingWithoutLine(kConditionNeverSet, place, "condition switch " + std::to_string(p.id));
    std::string name;
    readable::appendSwitch(name, p.id, game_.names);
    const char* what = p.kind == Pending::kPageSwitch      ? "this page needs "
                       : p.kind == Pending::kAutorunSwitch ? "this autorun common event runs only while "
                                                           : "this parallel common event runs only while ";
    finding.message = what + name + " ON, but nothing in the game turns it on" +
                      (p.kind == Pending::kPageSwitch ? ": the page never becomes active" : ": it never runs");
    finding.groupMessage = name + " stays OFF: nothing in the game turns it on, so what waits on it never happens";
    finding.cause = "switch " + std::to_string(p.id);
    finding.subjects = {{"switch", p.id}};
    return finding;
  }

  static constexpr int32_t kTabled = 1 << 16;  // the counting sort's two tables: 256 KiB each at most
  const GameUnderCheck& game_;
  Written switchesOn_, anyValue_;  // switches turned on; variables written any value
  // Constants set in each variable; variables multiplied, divided or taken modulo by a constant
  // (0 stays 0, the rest scales).
  Constants constants_;
  IdSet scaled_;
  std::string anySwitch_, anyVariable_;  // where a write through a variable was first seen
  std::vector<Pending> pending_;
};

}  // namespace

VESK_DEFINE_CHECK_FAMILY(Condition, Conditions, &kConditionNeverSet)

}  // namespace vesk::sim
