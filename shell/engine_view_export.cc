// The 32-bit Linux build's fourth export, for tests and outside checks: read the game through
// the engine view at the runtime's real addresses, and hand every box to the caller. No Linux
// process holds the runtime's image, so there is no image check here; the caller lays the game
// out at those addresses first.
#include <cstdint>

#include "host/engine_game.h"
#include "shell/exports.h"
#include "shell/report.h"

extern "C" {
using VeskShowBox = void (*)(const char* caption, const char* text, uint32_t style);
VESK_EXPORT void veskUseEngineView(VeskShowBox showBox);
}

namespace {
VeskShowBox gShowBox = nullptr;

void presentThroughCaller(void*, const char* caption, const char* text, uint32_t style) {
  if (gShowBox) gShowBox(caption, text, style);
}
}  // namespace

void veskUseEngineView(VeskShowBox showBox) {
  static vesk::EngineGame game(vesk::engineAtItsAddresses());
  gShowBox = showBox;
  vesk::setHostGame(&game);
  vesk::setPresenter(presentThroughCaller, nullptr);
}
