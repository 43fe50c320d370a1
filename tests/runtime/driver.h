// What the scenario driver knows of the program that loaded it.
#pragma once

#include "tests/runtime/runtime.h"

namespace vesk::runtime {

const StandInRuntime& standInRuntime();
// Whether the program is laid out like the engine's runtime (it names its routine cells).
bool laidOutLikeTheRuntime();

}  // namespace vesk::runtime
