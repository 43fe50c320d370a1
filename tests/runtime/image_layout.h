// How the program that hosts the plugins lies in memory: laid out like the engine's runtime
// (runtime_layout.cc) or as any other program (plain_layout.cc). Each program links one.
#pragma once

#include <string>

namespace vesk::runtime {

struct RoutineCells {
  void** reallocate;  // null in a program not laid out like the runtime
  void** lookUp;
};
RoutineCells routineCells();

// Empty when the program's image, as loaded, is what its layout promises; otherwise what differs.
std::string layoutProblem();

}  // namespace vesk::runtime
