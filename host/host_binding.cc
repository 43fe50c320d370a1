// Chooses, once at load, the view through which the plugin reads the game of the process that
// loaded it.
#include "host/host_binding.h"

#include "host/engine_game.h"
#include "host/host_table.h"

#ifdef _WIN32
#include <windows.h>

#include "host/engine_runtime_check.h"
#else
#include <dlfcn.h>
#endif

namespace vesk {

namespace {
const VeskHostTable* findHostTable() {
#ifdef _WIN32
  HMODULE process = GetModuleHandleA(nullptr);
  if (process == nullptr) return nullptr;
  return reinterpret_cast<const VeskHostTable*>(GetProcAddress(process, kHostTableSymbol));
#else
  return static_cast<const VeskHostTable*>(dlsym(RTLD_DEFAULT, kHostTableSymbol));
#endif
}

bool runsInEngineRuntime() {
#ifdef _WIN32
  return isEngineRuntime(reinterpret_cast<const unsigned char*>(GetModuleHandleA(nullptr)));
#else
  return false;  // the runtime is a Windows program: no other process holds its memory
#endif
}
}  // namespace

GameView chooseGameView() noexcept {
  const VeskHostTable* table = findHostTable();
  if (table != nullptr && table->structSize >= sizeof(VeskHostTable)) {
    static TableGame game(*table);
    setHostGame(&game);
    // A host that offers a box function shows the boxes (vesk-sim, here and on Windows); one that
    // does not gets real MessageBoxA boxes on Windows, as the engine does, and none elsewhere.
    if (table->showBox) setPresenter(table->showBox, table->context);
    return GameView::kHostTable;
  }
  if (runsInEngineRuntime()) {
    static EngineGame game(engineAtItsAddresses());
    setHostGame(&game);
    return GameView::kEngine;
  }
  return GameView::kNone;
}

}  // namespace vesk
