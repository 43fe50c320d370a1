// The event command codes that the trace describes.
#pragma once

#include <cstdint>

#include "catalogue/catalogue.h"

namespace vesk {

inline bool isTracedCode(int32_t code) { return code == catalogue::kSwitchOperation || code == catalogue::kVariableOperation; }

}  // namespace vesk
