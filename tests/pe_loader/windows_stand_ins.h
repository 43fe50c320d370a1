// What a loaded 32-bit Windows DLL finds in place of KERNEL32.dll, msvcrt.dll and USER32.dll:
// a stand-in for each function the plugin's DLL imports, enough of a thread environment block
// for its start-up code, and a main module the test chooses. Single-threaded, as the engine
// calls the plugin.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::testing::windows {

// The stand-in for `dll`!`name` (the DLL name in any letter case), or null when there is none.
void* standIn(std::string_view dll, std::string_view name);

// What GetModuleHandleA(NULL) answers, and the one name GetProcAddress finds in that module
// (null: none). Every other module name is not loaded.
void setMainModule(const void* module);
void setMainModuleExport(const char* name, const void* address);

// Every MessageBoxA call, in order; the stand-in answers IDOK.
struct MessageBoxCall {
  uintptr_t owner;
  std::string text;
  std::string caption;
  uint32_t style;
};
std::vector<MessageBoxCall>& messageBoxCalls();

// From the n-th call on, counted from this call, the stand-in malloc, calloc and realloc
// return null; 0 lets every call through.
void failAllocationsFrom(long n);
// Whether an allocation has failed since the last failAllocationsFrom.
bool allocationsFailed();
// Bytes the DLL holds from the stand-in allocator: allocated and not yet freed.
long liveBytes();

// Points the FS segment at a thread environment block whose TLS array holds `tlsBlock` at
// index 0, as Windows code expects; FS is otherwise unused in a 32-bit Linux process.
void enterThreadEnvironment(void* tlsBlock);

}  // namespace vesk::testing::windows
