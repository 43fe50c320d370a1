// The program that stands in for the engine's runtime (or, linked with the plain layout, for any
// other program): checks its own image, then hands its plugin interface to the scenario driver
// beside it, engine_scenarios.dll, which plays the scenarios on its thread.
// Usage: PROGRAM [gtest options]. Exit status: the driver's, or 3 when it cannot start.
#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/runtime/image_layout.h"
#include "tests/runtime/plugin_interface.h"
#include "tests/runtime/runtime.h"

int main(int argc, char** argv) {
  using namespace vesk::runtime;
  const std::string problem = layoutProblem();
  if (!problem.empty()) {
    std::fprintf(stderr, "this program's image is not laid out as the runtime's: %s\n", problem.c_str());
    return 3;
  }
  std::wstring driverPath(32768, L'\0');
  driverPath.resize(GetModuleFileNameW(nullptr, driverPath.data(), static_cast<DWORD>(driverPath.size())));
  driverPath.erase(driverPath.find_last_of(L"\\/") + 1);
  driverPath += L"engine_scenarios.dll";
  HMODULE driver = LoadLibraryW(driverPath.c_str());
  const auto run =
      driver ? reinterpret_cast<RunScenarios>(reinterpret_cast<void*>(GetProcAddress(driver, kRunScenarios))) : nullptr;
  if (run == nullptr) {
    std::fprintf(stderr, "cannot load engine_scenarios.dll beside the program (error %lu)\n", GetLastError());
    return 3;
  }
  const RoutineCells cells = routineCells();
  const StandInRuntime runtime{cells.reallocate,
                               cells.lookUp,
                               &loadPlugins,
                               &unloadPlugins,
                               &pluginReport,
                               &onCommentOfEveryPlugin,
                               &onEventCommandOfEveryPlugin,
                               static_cast<uint32_t>(GetCurrentThreadId()),
                               &callbacksBegun,
                               &callbacksFinished};
  const int status = run(&runtime, argc, argv);
  std::fflush(stdout);
  return status;
}
