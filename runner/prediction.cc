// The trace box's prediction, as the plugin reads it.
#include "runner/prediction.h"

#include "trace/arithmetic.h"

namespace vesk::sim {

// Works out a variable operation's result from values peeked before it runs: it resolves the
// target, then the operand, and applies the operation. Parameters beyond the given count read as
// 0.
std::optional<TracePrediction> tracePrediction(const int32_t* p, size_t n, const StandInGame& game) {
  auto at = [&](size_t i) { return i < n ? p[i] : 0; };
  const int32_t operation = at(3), kind = at(4);
  if (operation == static_cast<int32_t>(VariableOperation::kSet) || kind < 0 || kind > 2) return std::nullopt;
  const int32_t target = at(0) == 2 ? game.variables.peek(at(1)) : at(1);
  const int32_t reference = kind == 1 ? at(5) : kind == 2 ? game.variables.peek(at(5)) : 0;
  // With kind 2, at(5) = 3 and variable 3 holding 8, the operand is variable 8's value. A
  // reference of 0 gives 0.
  const int32_t operand = reference != 0 ? game.variables.peek(reference) : kind == 0 ? at(5) : 0;
  const std::optional<int32_t> result = applyOperation(operation, game.variables.peek(target), operand);
  if (!result || target < 1) return std::nullopt;
  return TracePrediction{target, *result};
}

}  // namespace vesk::sim
