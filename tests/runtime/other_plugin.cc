// Another author's plugin for the stand-in runtime's DynPlugins folder: it claims nothing, so
// every comment and line goes on to the next plugin. Built with VESK_LINK_VERSION 3 (loaded) and
// 4 (newer than the interface, refused).
#include <cstdint>

extern "C" {
__declspec(dllexport) extern const int32_t linkVersion;
const int32_t linkVersion = VESK_LINK_VERSION;
__declspec(dllexport) bool __cdecl onComment(const char*, const void*, void*, void*, int32_t, int32_t, int32_t,
                                             int32_t*) {
  return true;
}
__declspec(dllexport) bool __cdecl onEventCommand(const void*, void*, int32_t, int32_t, int32_t, int32_t*) {
  return true;
}
}
