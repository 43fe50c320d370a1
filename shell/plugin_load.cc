// Load-time set-up of the built plugin, done before the engine can call either callback.
#include <exception>

#include "host/host_binding.h"

namespace {
// The view through which the plugin reads the game of the loading process.
const vesk::GameView gGameView = vesk::chooseGameView();

// The C++ runtime allocates a thread's exception state at that thread's first throw, and
// aborts the process when that allocation fails, which is exactly when a report runs out of
// memory. Asking for the state here takes it at load, on the thread that loads the plugin (the
// engine's one thread), so that the callbacks' out-of-memory path allocates nothing to throw.
// (Declared pure, so the result is kept where the compiler cannot drop the call.)
[[maybe_unused]] volatile int gExceptionStateTaken = std::uncaught_exceptions();
}  // namespace
