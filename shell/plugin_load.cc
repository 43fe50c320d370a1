// Load-time set-up of the built plugin: before the engine can call either callback, choose the
// view through which it reads the game of the loading process.
#include "host/host_binding.h"

namespace {
const vesk::GameView gGameView = vesk::chooseGameView();
}  // namespace
