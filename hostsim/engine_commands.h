// What the engine's switch and variable operations (10210, 10220) do to the game after the
// plugin has seen them, with the engine's own arithmetic: the exact result, held within
// -9,999,999 to 9,999,999 (the plugin's trace predicts with 32-bit wraparound instead).
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "hostsim/stand_in_game.h"

namespace vesk {

inline constexpr int32_t kEngineValueLimit = 9'999'999;

// The value operation `code` (0 set, 1 add, 2 subtract, 3 multiply, 4 divide, 5 modulo) stores
// in a variable holding `before` with `operand`, or nothing for another code. Divide by 0 leaves
// the variable as it was; modulo by 0 gives 0; a remainder takes the dividend's sign.
std::optional<int32_t> engineOperation(int32_t code, int32_t before, int32_t operand);

class EngineCommands {
 public:
  EngineCommands(StandInGame& game, uint64_t seed) : game_(game), random_(seed) {}
  // A copy on another copy of the game, its random generator where this one's is.
  EngineCommands(const EngineCommands& other, StandInGame& game) : game_(game), random_(other.random_) {}

  // Executes codes 10210 and 10220; every other code does nothing here. A single ID below 1 is
  // skipped, a range starts at 1, a range given high to low changes nothing, and a target past a
  // list's end grows it (up to kMaxGrowableId). A range takes its operand again for each target.
  // Reads of the game by the engine never grow a list.
  // Also executes the lines that change what the party holds: money (10310), items (10320),
  // members (10330), and an event's place (10860). `thisEvent` is the map event a line's "this
  // event" names (0: none).
  void execute(int32_t code, const std::vector<int32_t>& parameters);
  void execute(int32_t code, const int32_t* parameters, size_t count, int32_t thisEvent = 0);

  // A uniform integer between a and b, both included, in either order.
  int32_t randomBetween(int32_t a, int32_t b);

  // The random generator's state as bytes, for comparing whole game states.
  void appendRandomState(std::string& out) const {
    out.append(reinterpret_cast<const char*>(&random_), sizeof random_);
  }

 private:
  void switchOperation(const int32_t* p, size_t n);
  void variableOperation(const int32_t* p, size_t n, int32_t thisEvent);
  void partyOperation(int32_t code, const int32_t* p, size_t n, int32_t thisEvent);
  // What the variable operand of kind `kind` (4 item, 6 character, 7 other) reads, where the
  // game's files and the lines played give it; 0 where they do not.
  int32_t known(int32_t kind, int32_t p5, int32_t p6, int32_t thisEvent) const;

  StandInGame& game_;
  std::mt19937_64 random_;
};

}  // namespace vesk
