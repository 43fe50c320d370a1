// The watch scan through the engine view, against a bare loop over the same engine arrays.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "host/engine_game.h"
#include "hostsim/record_builder.h"
#include "shell/debugger_state.h"
#include "shell/exports.h"
#include "tests/engine_memory.h"

namespace vesk {
namespace {

using testing::EngineMemory;

// A game with n switches and n variables laid out as the runtime lays them out.
struct EngineSetup {
  explicit EngineSetup(int32_t n) : view(memory.image()) {
    std::vector<uint8_t> switches(static_cast<size_t>(n));
    std::vector<int32_t> variables(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      // Index i holds the value of id i + 1, since ids start at 1: variable 5 sits at index 4 and
      // starts at 12, and switch 2 at index 1 starts on.
      switches[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 2);
      variables[static_cast<size_t>(i)] = i * 3;
    }
    memory.newGameState(switches, variables);
    // The debugger state outlives each run, so watches left from an earlier run are dropped before
    // this one adds its own.
    debuggerState() = DebuggerState{};
    setHostGame(&view);
  }
  // The host pointer refers to the view member, so it is cleared here, before that member is
  // destroyed.
  ~EngineSetup() {
    debuggerState() = DebuggerState{};
    setHostGame(nullptr);
  }
  // Must stay declared before the view, whose initialiser calls image() on it; members are built
  // in declaration order.
  EngineMemory memory{EngineMemory::Placement::kAnywhere};
  EngineGame view;
};

// Being volatile, the pointer is reloaded for each call, so the compiler cannot inline the target.
OnEventCommandFunction volatile gOnEventCommand = onEventCommand;

template <bool kSwitches>
void BM_EngineWatched(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  EngineSetup setup(n);
  // The watches are added before timing starts, and the timed loop writes no game value.
  for (int32_t id = 1; id <= n; ++id) {
    const char* name = kSwitches ? "add_switch_watch" : "add_variable_watch";
    CommentRecord record = makeCommentRecord(name, {{"", static_cast<double>(id)}});
    onComment(name, &record, nullptr, nullptr, 1, 1, 0, nullptr);
  }
  EventCommand line(11410, {0});
  int32_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(gOnEventCommand(&line.record(), nullptr, 5, 1, 3, &next));
  // Counts entries, not calls, so the rate compares directly with the limit's: 50 iterations over
  // 1000 entries make 50,000 items.
  state.SetItemsProcessed(state.iterations() * n);
}

// The limit: the engine's array, found once, read entry by entry against the last values.
template <bool kSwitches>
void BM_EngineWatchedLimit(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  EngineSetup setup(n);
  using Element = std::conditional_t<kSwitches, uint8_t, int32_t>;
  const auto* values = reinterpret_cast<const Element*>(EngineMemory::pointer(
      kSwitches ? setup.memory.switchValuesAddress() : setup.memory.variableValuesAddress()));
  std::vector<int32_t> ids(static_cast<size_t>(n));
  std::vector<Element> last(static_cast<size_t>(n));
  for (int32_t id = 1; id <= n; ++id) {
    ids[static_cast<size_t>(id - 1)] = id;
    last[static_cast<size_t>(id - 1)] = values[id - 1];
  }
  for (auto _ : state) {
    bool changed = false;
    // Using |= instead of an early exit makes every pass read all n entries.
    for (size_t i = 0; i < ids.size(); ++i) changed |= values[ids[i] - 1] != last[i];
    benchmark::DoNotOptimize(changed);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK_TEMPLATE(BM_EngineWatched, false)->Arg(1000)->Arg(10000)->ArgName("variables");
BENCHMARK_TEMPLATE(BM_EngineWatchedLimit, false)->Arg(1000)->Arg(10000)->ArgName("variables");
BENCHMARK_TEMPLATE(BM_EngineWatched, true)->Arg(1000)->Arg(10000)->ArgName("switches");
BENCHMARK_TEMPLATE(BM_EngineWatchedLimit, true)->Arg(1000)->Arg(10000)->ArgName("switches");

}  // namespace
}  // namespace vesk
