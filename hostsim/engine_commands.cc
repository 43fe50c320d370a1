// Switch and variable operations as the engine executes them.
#include "hostsim/engine_commands.h"

#include <algorithm>

#include "trace/command_codes.h"

namespace vesk {

namespace {
int32_t at(const int32_t* p, size_t n, size_t i) { return i < n ? p[i] : 0; }

// The IDs a target names, in the order the engine writes them: one, a range from low to high
// (clipped to IDs of 1 and more; high to low names none), or the one a variable holds.
template <typename Each>
void forEachTarget(const StandInGame& game, const int32_t* p, size_t n, Each each) {
  switch (at(p, n, 0)) {
    case 0: each(at(p, n, 1)); break;
    case 1: {
      const int32_t low = std::max(at(p, n, 1), 1), high = at(p, n, 2);
      for (int64_t id = low; id <= high; ++id) each(static_cast<int32_t>(id));
      break;
    }
    case 2: each(game.variables.peek(at(p, n, 1))); break;
    default: break;
  }
}

int32_t held(int64_t exact) { return static_cast<int32_t>(std::clamp<int64_t>(exact, -kEngineValueLimit, kEngineValueLimit)); }
}  // namespace

std::optional<int32_t> engineOperation(int32_t code, int32_t before, int32_t operand) {
  const int64_t a = before, b = operand;
  switch (code) {
    case 0: return held(b);
    case 1: return held(a + b);
    case 2: return held(a - b);
    case 3: return held(a * b);
    case 4: return b == 0 ? before : held(a / b);
    case 5: return b == 0 ? 0 : held(a % b);
    default: return std::nullopt;
  }
}

void EngineCommands::execute(int32_t code, const std::vector<int32_t>& parameters) {
  execute(code, parameters.data(), parameters.size());
}

void EngineCommands::execute(int32_t code, const int32_t* parameters, size_t count) {
  if (code == kSwitchOperationCode) switchOperation(parameters, count);
  if (code == kVariableOperationCode) variableOperation(parameters, count);
}

void EngineCommands::switchOperation(const int32_t* p, size_t n) {
  const int32_t operation = at(p, n, 3);
  if (operation < 0) return;
  forEachTarget(game_, p, n, [&](int32_t id) {
    if (id < 1) return;
    const bool on = operation == 0 ? true : operation == 1 ? false : game_.switches.peek(id) == 0;
    game_.switches.write(id, on ? 1 : 0);
  });
}

int32_t EngineCommands::randomBetween(int32_t a, int32_t b) {
  const int64_t low = std::min(a, b), span = static_cast<int64_t>(std::max(a, b)) - low + 1;
  return static_cast<int32_t>(low + static_cast<int64_t>(random_() % static_cast<uint64_t>(span)));
}

void EngineCommands::variableOperation(const int32_t* p, size_t n) {
  const int32_t operation = at(p, n, 3), kind = at(p, n, 4), p5 = at(p, n, 5), p6 = at(p, n, 6);
  if (kind > 8) return;  // extension kinds: the line is ignored
  forEachTarget(game_, p, n, [&](int32_t id) {
    if (id < 1) return;
    int32_t operand = 0;  // items, heroes, characters, game-wide quantities, enemies: not modelled
    switch (kind) {
      case 0: operand = p5; break;
      case 1: operand = game_.variables.peek(p5); break;
      case 2: operand = game_.variables.peek(game_.variables.peek(p5)); break;
      case 3: operand = randomBetween(p5, p6); break;
      default: break;
    }
    if (auto result = engineOperation(operation, game_.variables.peek(id), operand)) game_.variables.write(id, *result);
  });
}

}  // namespace vesk
