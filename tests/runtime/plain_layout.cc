// Any program: an image where the linker puts it, nothing at the runtime's addresses.
#include "tests/runtime/image_layout.h"

namespace vesk::runtime {

RoutineCells routineCells() { return RoutineCells{nullptr, nullptr}; }
std::string layoutProblem() { return {}; }

}  // namespace vesk::runtime
