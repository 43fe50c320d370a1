// Loading and calling plugins as the engine's plugin interface does.
#include "tests/runtime/plugin_interface.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace vesk::runtime {

namespace {
// Loads the plugin DLLs beside the program and passes each engine callback on to them. loadPlugins
// fills the plugin list in sorted name order, and both callbacks walk it in that order. The list
// and the report have no lock, so loading, unloading and callbacks must not overlap; only the two
// call counters are atomic, for reading from another thread.
constexpr int32_t kInterfaceLinkVersion = 3;

// The function pointers are valid only while the module stays loaded, and either is null when the
// DLL lacks that export.
struct Plugin {
  HMODULE module;
  OnCommentFunction onComment;
  OnEventCommandFunction onEventCommand;
};

std::vector<Plugin> gPlugins;
std::string gReport;
std::atomic<long> gBegun{0};
std::atomic<long> gFinished{0};

// The length -1 makes both calls count the NUL: "a.dll" needs 6 bytes, and pop_back drops the
// last. A count of 1 is an empty name, 0 a failed conversion.
std::string utf8(const std::wstring& wide) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return {};
  std::string narrow(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, narrow.data(), bytes, nullptr, nullptr);
  narrow.pop_back();
  return narrow;
}

std::wstring pluginFolder() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  path.erase(path.find_last_of(L"\\/") + 1);
  return path + L"DynPlugins\\";
}

template <typename Function>
Function exported(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
}  // namespace

int loadPlugins() {
  unloadPlugins();
  gReport.clear();
  const std::wstring folder = pluginFolder();
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE listing = FindFirstFileW((folder + L"*.dll").c_str(), &found);
  if (listing != INVALID_HANDLE_VALUE) {
    do {
      // A directory can match *.dll as well, and must not reach LoadLibraryW.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.emplace_back(found.cFileName);
    } while (FindNextFileW(listing, &found));
    FindClose(listing);
  }
  std::sort(names.begin(), names.end());  // the listing's order is the file system's: one order every run
  for (const std::wstring& name : names) {
    const std::string shown = utf8(name);
    HMODULE module = LoadLibraryW((folder + name).c_str());
    if (module == nullptr) {
      gReport += shown + ": not loaded (LoadLibrary error " + std::to_string(GetLastError()) + ")\n";
      continue;
    }
    // linkVersion is exported data, so the address found is that of the integer itself, to be read
    // and not called.
    const auto* version = reinterpret_cast<const int32_t*>(GetProcAddress(module, "linkVersion"));
    if (version == nullptr) {
      gReport += shown + ": not loaded (no linkVersion)\n";
      FreeLibrary(module);
      continue;
    }
    // Older versions are accepted: 2 and 3 load, 4 is refused. The DLL's start-up code has already
    // run by now.
    if (*version > kInterfaceLinkVersion) {
      gReport += shown + ": refused, link version " + std::to_string(*version) + "\n";
      FreeLibrary(module);
      continue;
    }
    gPlugins.push_back(Plugin{module, exported<OnCommentFunction>(module, "onComment"),
                              exported<OnEventCommandFunction>(module, "onEventCommand")});
    gReport += shown + ": loaded, link version " + std::to_string(*version) + "\n";
  }
  return static_cast<int>(gPlugins.size());
}

void unloadPlugins() {
  for (const Plugin& plugin : gPlugins) FreeLibrary(plugin.module);
  gPlugins.clear();
}

// The pointer holds until the next loadPlugins, which rewrites the text; unloadPlugins leaves it
// as it is.
const char* pluginReport() { return gReport.c_str(); }

bool onCommentOfEveryPlugin(const char* text, const CommentRecord* parsed, void* nextScriptLine, void* scriptData,
                            int32_t eventId, int32_t pageId, int32_t lineId, int32_t* nextLineId) {
  ++gBegun;
  bool result = true;
  for (const Plugin& plugin : gPlugins) {
    if (plugin.onComment != nullptr &&
        !plugin.onComment(text, parsed, nextScriptLine, scriptData, eventId, pageId, lineId, nextLineId)) {
      result = false;
      // Leaves the loop rather than the function, so that gFinished still catches up with gBegun.
      // With no plugins loaded the result stays true.
      break;
    }
  }
  ++gFinished;
  return result;
}

// Unlike a comment, a line refused by one plugin still reaches the rest, and a later true doesn't
// undo the false. All get the same nextLineId pointer.
bool onEventCommandOfEveryPlugin(const ScriptLineRecord* line, void* scriptData, int32_t eventId, int32_t pageId,
                                 int32_t lineId, int32_t* nextLineId) {
  ++gBegun;
  bool result = true;
  for (const Plugin& plugin : gPlugins) {
    if (plugin.onEventCommand != nullptr &&
        !plugin.onEventCommand(line, scriptData, eventId, pageId, lineId, nextLineId)) {
      result = false;  // the line will be skipped; the other plugins still see it
    }
  }
  ++gFinished;
  return result;
}

// The counts differ exactly while a callback is under way, since each is raised outside the plugin
// loop, before and after it.
long callbacksBegun() { return gBegun.load(); }
long callbacksFinished() { return gFinished.load(); }

}  // namespace vesk::runtime
