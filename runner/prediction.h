// The result the plugin's trace box shows for a variable operation, computed the way the plugin
// computes it (32-bit wraparound), so that vesk-sim can say where the engine stores another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "hostsim/stand_in_game.h"

namespace vesk::sim {

struct TracePrediction {
  int32_t variable;  // the target the box names
  int32_t value;     // the result it shows
};

// For a variable operation's parameters, read from the game before the operation runs: the
// box's predicted result, or nothing when the box shows none (a set, an operand it does not
// read, an unknown operation). Reads nothing that could grow a list.
std::optional<TracePrediction> tracePrediction(const int32_t* parameters, size_t count, const StandInGame& game);

}  // namespace vesk::sim
