// Fuzzes the plugin reading a game laid out as the engine's runtime lays it out: any game state
// (missing objects, empty or broken names, counts of any sign) and any sequence of callbacks.
// The plugin never writes a value of the game: a list only grows, through the runtime's
// reallocation, keeping every value and clearing the new tail; no ID below 1 reaches the
// runtime's lookup; every callback returns what it must.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "host/engine_game.h"
#include "host/host_game.h"
#include "hostsim/record_builder.h"
#include "shell/debugger_state.h"
#include "shell/exports.h"
#include "shell/report.h"
#include "tests/engine_memory.h"

namespace {

using vesk::testing::EngineMemory;

void check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

void discardBox(void*, const char*, const char* text, uint32_t) { check(text != nullptr, "a box without text"); }

// IDs near the lists and the extremes; growth stays small, so one input cannot exhaust the arena.
int32_t anId(FuzzedDataProvider& in) {
  return in.ConsumeBool() ? in.ConsumeIntegralInRange(-2, 80)
                          : in.PickValueInArray({INT32_MIN, -1, 0, vesk::kMaxGrowableId + 1, INT32_MAX});
}

std::map<int32_t, uint32_t> someNames(FuzzedDataProvider& in, EngineMemory& memory) {
  std::map<int32_t, uint32_t> names;
  const int count = in.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < count; ++i) {
    const std::string chars = in.ConsumeRandomLengthString(16);
    const int kind = in.ConsumeIntegralInRange(0, 2);  // whole, a null name, a length of 0 or less
    names[in.ConsumeIntegralInRange(1, 8)] =
        kind == 0 ? memory.text(chars) : kind == 1 ? 0 : memory.text(chars, -in.ConsumeIntegralInRange(0, 5));
  }
  return names;
}

// What the game holds, as the fuzzer set it; the plugin may only lengthen it with zeros.
struct Shadow {
  std::vector<uint8_t> switches;
  std::vector<int32_t> variables;
};

template <typename Value>
void checkList(const std::vector<Value>& now, const std::vector<Value>& set, const char* what) {
  check(now.size() >= set.size(), what);
  check(now.size() <= static_cast<size_t>(vesk::kMaxGrowableId) || now.size() == set.size(), what);
  check(std::equal(set.begin(), set.end(), now.begin()), what);
  for (size_t i = set.size(); i < now.size(); ++i) check(now[i] == Value{}, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  EngineMemory memory(EngineMemory::Placement::kAnywhere);
  Shadow shadow;
  bool haveState = true;
  auto newState = [&] {
    shadow.switches = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange(0, 40));
    shadow.variables.assign(in.ConsumeIntegralInRange<size_t>(0, 40), 0);
    for (auto& v : shadow.variables) v = in.ConsumeIntegral<int32_t>();
    memory.newGameState(shadow.switches, shadow.variables);
    haveState = true;
  };
  newState();
  memory.newHeroCatalog(someNames(in, memory));
  memory.newItemCatalog(someNames(in, memory));
  memory.newMap(someNames(in, memory), {in.ConsumeIntegralInRange(1, 8)});

  vesk::EngineGame view(memory.image());
  vesk::debuggerState() = vesk::DebuggerState{};
  vesk::setHostGame(&view);
  vesk::setPresenter(discardBox, nullptr);

  static const char* const kKeywords[] = {"assert_switch", "assert_variable", "add_switch_watch", "add_variable_watch",
                                          "clear_switch_watch", "activate_script_debugging"};
  for (int step = 0; step < 48 && in.remaining_bytes() > 0; ++step) {
    switch (in.ConsumeIntegralInRange(0, 4)) {
      case 0: {
        const char* keyword = kKeywords[in.ConsumeIntegralInRange(0, 5)];
        const vesk::CommentRecord record = vesk::makeCommentRecord(
            keyword, {{"", static_cast<double>(anId(in))}, {in.ConsumeBool() ? "ON" : "OFF", 7}, {"m", 0}});
        check(!onComment(nullptr, &record, nullptr, nullptr, 0, 0, 0, nullptr), "a keyword was not handled");
        break;
      }
      case 1: {
        vesk::EventCommand line(in.PickValueInArray({10210, 10220, 11410}),
                                {in.ConsumeIntegralInRange(0, 3), anId(in), anId(in), in.ConsumeIntegralInRange(0, 5),
                                 in.ConsumeIntegralInRange(0, 8), anId(in), in.ConsumeIntegralInRange(-1, 15)});
        check(onEventCommand(&line.record(), nullptr, in.ConsumeIntegralInRange(-3, 9), 1, 0, nullptr),
              "onEventCommand returned false");
        break;
      }
      case 2:  // the game changes a value it holds
        if (haveState && !shadow.variables.empty()) {
          const auto at = in.ConsumeIntegralInRange<size_t>(0, shadow.variables.size() - 1);
          shadow.variables[at] = in.ConsumeIntegral<int32_t>();
          memory.setVariable(static_cast<int32_t>(at + 1), shadow.variables[at]);
        }
        break;
      case 3:  // a loaded game, or none
        if (in.ConsumeBool()) {
          newState();
        } else {
          memory.removeObject(in.PickValueInArray({EngineMemory::Anchor::kGameState, EngineMemory::Anchor::kHeroes,
                                                   EngineMemory::Anchor::kItems, EngineMemory::Anchor::kMap}));
          haveState = false;
        }
        break;
      default:
        vesk::debuggerState().scriptDebuggingActive = in.ConsumeBool();
        break;
    }
    for (int32_t id : memory.lookedUp) check(id >= 1, "an ID below 1 reached the runtime's lookup");
    if (haveState) {
      checkList(memory.switches(), shadow.switches, "the switch list changed other than by growth");
      checkList(memory.variables(), shadow.variables, "the variable list changed other than by growth");
    }
  }
  vesk::setPresenter(nullptr, nullptr);
  vesk::setHostGame(nullptr);
  vesk::debuggerState() = vesk::DebuggerState{};
  return 0;
}
