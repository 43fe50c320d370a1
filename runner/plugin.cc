// Loading the plugin at run time: dlopen, or on Windows LoadLibrary, as the engine loads it.
#include "runner/plugin.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>

#include "gamefiles/file_access.h"
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace vesk::sim {

namespace {

#ifdef _WIN32
// Wraps each platform's library loader in helpers of the same names, so that loadPlugin reads the
// same on both. loadPlugin opens the library, looks up its exports, checks the version and
// converts the pointers. It closes the handle again when it refuses a plugin, but keeps it open on
// success, because the returned function pointers lead into the loaded code. defaultPluginPath
// builds a path from the running executable's own location.
constexpr const char* kPluginFile = "VeskDebug.dll";
constexpr char kSeparator = '\\';

void* openLibrary(const std::string& file, std::string& why) {
  HMODULE handle = LoadLibraryW(gamefiles::widePath(file).c_str());
  if (handle == nullptr) why = "Windows error " + std::to_string(GetLastError());
  return reinterpret_cast<void*>(handle);
}
void* symbol(void* handle, const char* name) {
  // GetProcAddress answers with a function pointer type; the caller converts it back.
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void closeLibrary(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
bool isFile(const std::string& path) { return gamefiles::pathInfo(path).exists; }
#else
constexpr const char* kPluginFile = "libVeskDebug.so";
constexpr char kSeparator = '/';

void* openLibrary(const std::string& file, std::string& why) {
  // RTLD_NOW resolves the undefined functions here, so a missing one fails the load with a reason
  // instead of ending a run halfway. RTLD_LOCAL keeps the plugin's symbols from satisfying
  // libraries loaded later.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    why = error ? error : file;
  }
  return handle;
}
void* symbol(void* handle, const char* name) { return dlsym(handle, name); }
void closeLibrary(void* handle) { dlclose(handle); }
bool isFile(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
#endif

}  // namespace

std::variant<Plugin, std::string> loadPlugin(const std::string& path) {
  // A name without a folder is a file here, not a library for the loader to search for.
  const bool bare = path.find('/') == std::string::npos && path.find(kSeparator) == std::string::npos;
  const std::string file = bare ? std::string(".") + kSeparator + path : path;
  if (!isFile(file)) return "cannot load the plugin: " + path + ": no such file";
  std::string why;
  void* handle = openLibrary(file, why);
  if (handle == nullptr) return "cannot load the plugin: " + path + ": " + why;
  void* version = symbol(handle, "linkVersion");
  void* comment = symbol(handle, "onComment");
  void* command = symbol(handle, "onEventCommand");
  if (!version || !comment || !command) {
    closeLibrary(handle);
    return path + " is not a plugin: it lacks " + (!version ? "linkVersion" : !comment ? "onComment" : "onEventCommand");
  }
  int32_t linkVersion;
  // linkVersion is exported data, not a function: the symbol is the address of the number, which
  // is copied out before the library may be closed.
  std::memcpy(&linkVersion, version, sizeof linkVersion);
  if (linkVersion != 2) {
    closeLibrary(handle);
    return path + " has linkVersion " + std::to_string(linkVersion) + "; this host drives version 2 only";
  }
  Plugin plugin;
  // POSIX guarantees that a dlsym result converts to a function pointer; so does Windows for
  // GetProcAddress's.
  plugin.onComment = reinterpret_cast<OnCommentFunction>(comment);
  plugin.onEventCommand = reinterpret_cast<OnEventCommandFunction>(command);
  return plugin;
}

std::string defaultPluginPath() {
#ifdef _WIN32
  wchar_t self[32768];
  const DWORD length = GetModuleFileNameW(nullptr, self, sizeof self / sizeof self[0]);
  // A length equal to the buffer's size means the path was cut off, so the bare file name is used
  // instead.
  if (length == 0 || length >= sizeof self / sizeof self[0]) return kPluginFile;
  const std::string path = gamefiles::utf8Path(std::wstring(self, length));
#else
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return kPluginFile;
  // readlink writes no terminating zero, so the string is built from the length.
  const std::string path(self, static_cast<size_t>(length));
#endif
  // "/opt/sim/vesk-sim" gives "/opt/sim/libVeskDebug.so". With no separator, npos + 1 wraps to 0
  // and the folder is empty.
  return path.substr(0, path.find_last_of(std::string("/") + kSeparator) + 1) + kPluginFile;
}

}  // namespace vesk::sim
