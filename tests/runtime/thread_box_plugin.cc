// A plugin that breaks what every box of ours must keep: for "@thread_box" it shows its box from
// a thread of its own and returns at once, so the game does not wait on it. The stand-in's box
// reader must say so; this plugin shows that it can.
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "shell/records.h"

namespace {
DWORD WINAPI showBox(void*) {
  MessageBoxA(nullptr, "shown from another thread", "Thread Box", MB_OK | MB_ICONINFORMATION);
  return 0;
}
}  // namespace

extern "C" {
__declspec(dllexport) extern const int32_t linkVersion;
const int32_t linkVersion = 2;
__declspec(dllexport) bool __cdecl onComment(const char*, const vesk::CommentRecord* parsed, void*, void*, int32_t,
                                             int32_t, int32_t, int32_t*) {
  if (std::strcmp(parsed->commandName, "thread_box") != 0) return true;
  CloseHandle(CreateThread(nullptr, 0, showBox, nullptr, 0, nullptr));
  return false;
}
__declspec(dllexport) bool __cdecl onEventCommand(const void*, void*, int32_t, int32_t, int32_t, int32_t*) {
  return true;
}
}
