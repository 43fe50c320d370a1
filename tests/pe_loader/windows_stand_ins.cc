// Stand-ins for the Windows functions the plugin's DLL imports. The C library's functions share
// the C calling convention on both systems, so most of msvcrt forwards to this process's own;
// KERNEL32 and USER32 use __stdcall.
#include "tests/pe_loader/windows_stand_ins.h"

#include <asm/ldt.h>
#include <malloc.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

// Gives a loaded DLL substitutes for its imports: standIn() looks a DLL and function name up in
// kEntries and hands back an address, which the DLL then calls directly. The functions behind
// those addresses share file-level state (last error, TLS slots, recorded message boxes,
// allocation counters) that the exported setters and getters at the end let a test steer and read.
// That state has no locking, so it relies on a single thread. Code that reads through FS needs
// enterThreadEnvironment() to have run first.
#define WINAPI __attribute__((stdcall))

namespace vesk::testing::windows {

namespace {
using BOOL = int32_t;
using DWORD = uint32_t;
using HANDLE = void*;
using WCHAR = uint16_t;  // Windows' wide characters are 16-bit, unlike this system's wchar_t

const void* gMainModule = nullptr;
const char* gMainExportName = nullptr;
const void* gMainExportAddress = nullptr;
std::vector<MessageBoxCall> gMessageBoxes;
long gAllocationsLeft = 0;  // 0: no failures; otherwise calls until the first failure
bool gFailing = false;
DWORD gLastError = 0;
void* gTlsSlots[64] = {};
uint32_t gNextTlsSlot = 0;
uint32_t gNextHandle = 0x100;

// ---- KERNEL32 ----

BOOL WINAPI CloseHandle(HANDLE) { return 1; }
// Nothing is created: the counter only makes handles non-null and distinct, the first being 0x104,
// then 0x108.
HANDLE WINAPI CreateSemaphoreW(void*, int32_t, int32_t, const WCHAR*) {
  return reinterpret_cast<HANDLE>(uintptr_t{gNextHandle += 4});  // NOLINT(performance-no-int-to-ptr)
}
DWORD WINAPI WaitForSingleObject(HANDLE, DWORD) { return 0; }  // WAIT_OBJECT_0: nobody else holds it
BOOL WINAPI ReleaseSemaphore(HANDLE, int32_t, int32_t* previous) {
  if (previous) *previous = 0;
  return 1;
}
// Serves four imports in kEntries. That works because each takes one pointer, so the callee pops
// the same four bytes under stdcall.
void WINAPI CriticalSection(void*) {}  // one thread: entering never waits
void WINAPI Sleep(DWORD) {}
BOOL WINAPI FreeLibrary(HANDLE) { return 1; }
DWORD WINAPI GetCurrentThreadId() { return 1; }
DWORD WINAPI GetLastError() { return gLastError; }
void WINAPI SetLastError(DWORD error) { gLastError = error; }

HANDLE WINAPI GetModuleHandleA(const char* name) {
  if (name == nullptr) return const_cast<void*>(gMainModule);
  gLastError = 126;  // ERROR_MOD_NOT_FOUND: no other module is loaded
  return nullptr;
}
HANDLE WINAPI GetModuleHandleW(const WCHAR* name) {
  if (name == nullptr) return const_cast<void*>(gMainModule);
  gLastError = 126;
  return nullptr;
}
HANDLE WINAPI LoadLibraryA(const char*) {
  gLastError = 126;
  return nullptr;
}
HANDLE WINAPI LoadLibraryW(const WCHAR*) {
  gLastError = 126;
  return nullptr;
}
void* WINAPI GetProcAddress(HANDLE module, const char* name) {
  // Windows callers may pass an ordinal in place of the name pointer, with a value up to 0xFFFF.
  // That test must come before strcmp, which would otherwise read from such an address.
  if (module != nullptr && module == gMainModule && gMainExportName != nullptr &&
      reinterpret_cast<uintptr_t>(name) > 0xFFFF && std::strcmp(name, gMainExportName) == 0) {
    return const_cast<void*>(gMainExportAddress);
  }
  gLastError = 127;  // ERROR_PROC_NOT_FOUND
  return nullptr;
}

BOOL WINAPI IsDBCSLeadByteEx(DWORD, unsigned char) { return 0; }  // a single-byte code page
// Code-page conversion: bytes as the first 256 code points, enough for the runtime's own use.
int32_t WINAPI MultiByteToWideChar(DWORD, DWORD, const char* bytes, int32_t count, WCHAR* wide, int32_t room) {
  // A negative count means a terminated string, and the terminator is converted too: "abc" gives
  // 4. With room 0 the caller only learns that size; with too little room nothing is written.
  if (count < 0) count = static_cast<int32_t>(std::strlen(bytes)) + 1;
  if (room == 0) return count;
  if (room < count) return 0;
  // The cast keeps high bytes from being sign-extended: 0xE9 becomes 0x00E9, not 0xFFE9.
  for (int32_t i = 0; i < count; ++i) wide[i] = static_cast<unsigned char>(bytes[i]);
  return count;
}
int32_t WINAPI WideCharToMultiByte(DWORD, DWORD, const WCHAR* wide, int32_t count, char* bytes, int32_t room,
                                   const char*, BOOL* usedDefault) {
  // Counts up to and including the terminator: for 'A', 'B', 0 the count goes 1, 2, 3 and stops at
  // 3.
  if (count < 0) {
    count = 1;
    while (wide[count - 1] != 0) ++count;
  }
  if (usedDefault) *usedDefault = 0;
  if (room == 0) return count;
  if (room < count) return 0;
  for (int32_t i = 0; i < count; ++i) {
    // Code units from 256 up have no single-byte form here, so they become '?' and are reported
    // through usedDefault. The caller's own default character is ignored.
    const bool fits = wide[i] < 256;
    bytes[i] = static_cast<char>(fits ? wide[i] : '?');
    if (!fits && usedDefault) *usedDefault = 1;
  }
  return count;
}

// Slots are handed out in rising order and TlsFree does not return them, so the 65th call gets
// 0xFFFFFFFF, the Windows failure value.
DWORD WINAPI TlsAlloc() { return gNextTlsSlot < 64 ? gNextTlsSlot++ : 0xFFFFFFFF; }
BOOL WINAPI TlsFree(DWORD) { return 1; }
void* WINAPI TlsGetValue(DWORD slot) {
  // A stored null is a valid value, and Windows callers tell it from a failure by GetLastError, so
  // an earlier error must not linger.
  gLastError = 0;
  return slot < 64 ? gTlsSlots[slot] : nullptr;
}
BOOL WINAPI TlsSetValue(DWORD slot, void* value) {
  if (slot >= 64) return 0;
  gTlsSlots[slot] = value;
  return 1;
}

// The image is mapped readable, writable and executable, so protection changes are granted
// without doing anything, and every page reads as committed image memory.
BOOL WINAPI VirtualProtect(void*, size_t, DWORD, DWORD* old) {
  if (old) *old = 0x40;  // PAGE_EXECUTE_READWRITE
  return 1;
}
// The DLL reads this by offset, so field order and sizes must match Windows: seven 4-byte fields,
// 28 bytes, in a 32-bit build.
struct MemoryBasicInformation {
  void* baseAddress;
  void* allocationBase;
  DWORD allocationProtect;
  size_t regionSize;
  DWORD state, protect, type;
};
size_t WINAPI VirtualQuery(const void* address, MemoryBasicInformation* info, size_t length) {
  if (length < sizeof(MemoryBasicInformation)) return 0;
  // Rounds down to the 4 KiB page, so 0x12345 gives 0x12000. Each answer describes that one page
  // as a region of its own.
  const uintptr_t page = reinterpret_cast<uintptr_t>(address) & ~uintptr_t{0xFFF};
  *info = MemoryBasicInformation{reinterpret_cast<void*>(page),  // NOLINT(performance-no-int-to-ptr)
                                 reinterpret_cast<void*>(page),  // NOLINT(performance-no-int-to-ptr)
                                 0x40, 0x1000, 0x1000, 0x40, 0x1000000};
  return sizeof(MemoryBasicInformation);
}

// ---- USER32 ----

int32_t WINAPI MessageBoxA(HANDLE owner, const char* text, const char* caption, uint32_t style) {
  // The strings are copied into the record, so it stays valid when the DLL reuses its buffers.
  // Null text or caption is recorded as empty.
  gMessageBoxes.push_back(MessageBoxCall{reinterpret_cast<uintptr_t>(owner), text ? text : "", caption ? caption : "",
                                         style});
  return 1;  // IDOK
}

// ---- msvcrt ----

bool allocationFails() {
  // Failure is sticky: once the countdown reaches zero, calls keep failing until
  // failAllocationsFrom() resets it. With a count of 3, two calls pass (3 to 2, 2 to 1) and the
  // third fails.
  if (gFailing) return true;
  if (gAllocationsLeft > 0 && --gAllocationsLeft == 0) gFailing = true;
  return gFailing;
}
long gLiveBytes = 0;
// Adds the block's usable size, which can exceed the size requested. freeStandIn can ask for the
// same figure again, so no size has to be stored beside the block.
void* counted(void* block) {
  if (block) gLiveBytes += static_cast<long>(malloc_usable_size(block));
  return block;
}
void freeStandIn(void* block) {
  // The size must be read before the block is released.
  if (block) gLiveBytes -= static_cast<long>(malloc_usable_size(block));
  std::free(block);
}
void* mallocStandIn(size_t size) { return allocationFails() ? nullptr : counted(std::malloc(size)); }
void* callocStandIn(size_t count, size_t size) {
  return allocationFails() ? nullptr : counted(std::calloc(count, size));
}
void* reallocStandIn(void* block, size_t size) {
  if (allocationFails()) return nullptr;
  // Measured first because realloc may release the old block; only the difference is then added. A
  // call refused above leaves both the old block and the total untouched.
  const long before = block ? static_cast<long>(malloc_usable_size(block)) : 0;
  void* moved = std::realloc(block, size);
  if (moved) gLiveBytes += static_cast<long>(malloc_usable_size(moved)) - before;
  return moved;
}

int gMbCurMax = 1;                 // data: the longest multibyte character, in bytes
// The DLL finds a stream by offset from this array, so each element must be 32 bytes, the size of
// msvcrt's 32-bit FILE. Only the addresses matter; the contents are not read here.
unsigned char gIob[3][32] = {};    // data: msvcrt's stdin, stdout and stderr
int gErrno = 0;

// Compares addresses only: the second element means stdout, and any other pointer goes to stderr.
FILE* hostFile(void* file) { return file == gIob[1] ? stdout : stderr; }
int fputcStandIn(int c, void* file) { return std::fputc(c, hostFile(file)); }
int fputsStandIn(const char* text, void* file) { return std::fputs(text, hostFile(file)); }
size_t fwriteStandIn(const void* data, size_t size, size_t count, void* file) {
  return std::fwrite(data, size, count, hostFile(file));
}
// On i386 both systems pass a va_list as a plain pointer into the arguments, so it can be handed
// on unchanged.
int vfprintfStandIn(void* file, const char* format, va_list arguments) {
  return std::vfprintf(hostFile(file), format, arguments);
}
// The DLL gets an errno of its own, which the host library's calls do not set.
int* errnoStandIn() { return &gErrno; }
// Runs the initialisers in table order over a half-open range, skipping null entries.
void inittermStandIn(void (**begin)(), void (**end)()) {
  for (; begin < end; ++begin) {
    if (*begin) (*begin)();
  }
}
void amsgExitStandIn(int) { std::abort(); }
void lockStandIn(int) {}
// msvcrt numbers its categories differently; the only locale here is "C".
const char* setlocaleStandIn(int, const char* locale) {
  return locale == nullptr || locale[0] == '\0' || std::strcmp(locale, "C") == 0 ? "C" : nullptr;
}
// The host's wcslen steps by 4-byte characters and would misread 16-bit text.
size_t wcslenStandIn(const WCHAR* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}
// Stands for both _read and _close: under the C convention the caller removes the arguments, so
// their differing lists do no harm.
int noFileStandIn(int, ...) { return -1; }
// C++ overloads these two; the DLL wants the C functions.
const void* memchrStandIn(const void* block, int c, size_t n) { return std::memchr(block, c, n); }
const char* strchrStandIn(const char* text, int c) { return std::strchr(text, c); }

struct Entry {
  const char* dll;
  const char* name;
  void* address;
};

// The import's name is the function's own identifier turned into text, so renaming a function here
// changes what the DLL can find.
#define STAND_IN(dll, function) {dll, #function, reinterpret_cast<void*>(&function)}
#define FORWARD(function) {"msvcrt.dll", #function, reinterpret_cast<void*>(&::function)}
#define AS(dll, name, address) {dll, name, reinterpret_cast<void*>(address)}

const Entry kEntries[] = {
    STAND_IN("kernel32.dll", CloseHandle),
    STAND_IN("kernel32.dll", CreateSemaphoreW),
    AS("kernel32.dll", "DeleteCriticalSection", &CriticalSection),
    AS("kernel32.dll", "EnterCriticalSection", &CriticalSection),
    AS("kernel32.dll", "InitializeCriticalSection", &CriticalSection),
    AS("kernel32.dll", "LeaveCriticalSection", &CriticalSection),
    STAND_IN("kernel32.dll", FreeLibrary),
    STAND_IN("kernel32.dll", GetCurrentThreadId),
    STAND_IN("kernel32.dll", GetLastError),
    STAND_IN("kernel32.dll", SetLastError),
    STAND_IN("kernel32.dll", GetModuleHandleA),
    STAND_IN("kernel32.dll", GetModuleHandleW),
    STAND_IN("kernel32.dll", GetProcAddress),
    STAND_IN("kernel32.dll", IsDBCSLeadByteEx),
    STAND_IN("kernel32.dll", LoadLibraryA),
    STAND_IN("kernel32.dll", LoadLibraryW),
    STAND_IN("kernel32.dll", MultiByteToWideChar),
    STAND_IN("kernel32.dll", WideCharToMultiByte),
    STAND_IN("kernel32.dll", ReleaseSemaphore),
    STAND_IN("kernel32.dll", Sleep),
    STAND_IN("kernel32.dll", TlsAlloc),
    STAND_IN("kernel32.dll", TlsFree),
    STAND_IN("kernel32.dll", TlsGetValue),
    STAND_IN("kernel32.dll", TlsSetValue),
    STAND_IN("kernel32.dll", VirtualProtect),
    STAND_IN("kernel32.dll", VirtualQuery),
    STAND_IN("kernel32.dll", WaitForSingleObject),
    STAND_IN("user32.dll", MessageBoxA),
    AS("msvcrt.dll", "__mb_cur_max", &gMbCurMax),
    AS("msvcrt.dll", "_iob", &gIob),
    AS("msvcrt.dll", "_amsg_exit", &amsgExitStandIn),
    AS("msvcrt.dll", "_errno", &errnoStandIn),
    AS("msvcrt.dll", "_initterm", &inittermStandIn),
    AS("msvcrt.dll", "_lock", &lockStandIn),
    AS("msvcrt.dll", "_unlock", &lockStandIn),
    AS("msvcrt.dll", "_read", &noFileStandIn),
    AS("msvcrt.dll", "_close", &noFileStandIn),
    AS("msvcrt.dll", "malloc", &mallocStandIn),
    AS("msvcrt.dll", "calloc", &callocStandIn),
    AS("msvcrt.dll", "realloc", &reallocStandIn),
    AS("msvcrt.dll", "fputc", &fputcStandIn),
    AS("msvcrt.dll", "fputs", &fputsStandIn),
    AS("msvcrt.dll", "fwrite", &fwriteStandIn),
    AS("msvcrt.dll", "vfprintf", &vfprintfStandIn),
    AS("msvcrt.dll", "setlocale", &setlocaleStandIn),
    AS("msvcrt.dll", "wcslen", &wcslenStandIn),
    FORWARD(abort),
    FORWARD(atoi),
    AS("msvcrt.dll", "free", &freeStandIn),
    FORWARD(localeconv),
    AS("msvcrt.dll", "memchr", &memchrStandIn),
    FORWARD(memcmp),
    FORWARD(memcpy),
    FORWARD(memmove),
    FORWARD(memset),
    AS("msvcrt.dll", "strchr", &strchrStandIn),
    FORWARD(strcmp),
    FORWARD(strerror),
    FORWARD(strlen),
    FORWARD(strncmp),
};

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}
}  // namespace

void* standIn(std::string_view dll, std::string_view name) {
  // DLL names match in any letter case, function names exactly.
  for (const Entry& entry : kEntries) {
    if (sameName(dll, entry.dll) && name == entry.name) return entry.address;
  }
  return nullptr;
}

void setMainModule(const void* module) { gMainModule = module; }

// Keeps the pointers without copying the name, so the string must outlive later lookups. The
// export is found only through the handle given to setMainModule(), which must not be null.
void setMainModuleExport(const char* name, const void* address) {
  gMainExportName = name;
  gMainExportAddress = address;
}

// The list is live and is not cleared here, so calls accumulate until the caller empties it.
std::vector<MessageBoxCall>& messageBoxCalls() { return gMessageBoxes; }

bool allocationsFailed() { return gFailing; }

long liveBytes() { return gLiveBytes; }

// Also clears an earlier failure, but leaves the live byte count alone. With 1 the very next call
// fails.
void failAllocationsFrom(long n) {
  gAllocationsLeft = n;
  gFailing = false;
}

void enterThreadEnvironment(void* tlsBlock) {
  // The block Windows keeps per thread, as far as start-up code reads it: the exception list
  // (none), the stack's bounds, itself at 0x18 and the TLS array at 0x2C.
  static uint32_t tlsArray[64];
  // Static because FS keeps pointing here after the function returns.
  static uint32_t teb[0x400];
  static unsigned char stackMark;
  tlsArray[0] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tlsBlock));
  teb[0] = 0xFFFFFFFF;
  teb[1] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&stackMark));
  teb[2] = 0;
  teb[0x18 / 4] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(teb));
  teb[0x2C / 4] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tlsArray));

  // With -1 the kernel picks a free descriptor and writes its number back; keeping it makes later
  // calls reuse that descriptor instead of taking another.
  static int entry = -1;
  user_desc segment{};
  segment.entry_number = static_cast<unsigned>(entry);
  segment.base_addr = static_cast<unsigned>(reinterpret_cast<uintptr_t>(teb));
  // The limit is the last valid offset, counted in bytes: 4096 bytes give 4095.
  segment.limit = sizeof teb - 1;
  segment.seg_32bit = 1;
  segment.useable = 1;
  if (syscall(SYS_set_thread_area, &segment) != 0) {
    std::perror("set_thread_area");
    std::abort();
  }
  entry = static_cast<int>(segment.entry_number);
  // A selector is the descriptor index times 8 plus the privilege level, 3 for user code: entry 13
  // gives 107 (0x6B). The descriptor takes effect only once FS is loaded with it.
  const auto selector = static_cast<uint16_t>(segment.entry_number * 8 + 3);
  asm volatile("movw %w0, %%fs" : : "q"(selector));
}

}  // namespace vesk::testing::windows
