// A plugin that claims every comment and never shows a box: vesk-sim must notice that its own
// view of a failed assertion has no box beside it.
#include <cstdint>

extern "C" {
__attribute__((visibility("default"))) extern const int32_t linkVersion;
const int32_t linkVersion = 2;
__attribute__((visibility("default"))) bool onComment(const char*, const void*, void*, void*, int32_t, int32_t,
                                                        int32_t, int32_t*) {
  return false;
}
__attribute__((visibility("default"))) bool onEventCommand(const void*, void*, int32_t, int32_t, int32_t, int32_t*) {
  return true;
}
}
