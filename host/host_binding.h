// The choice of game view, made once when the library is loaded.
#pragma once

namespace vesk {

enum class GameView { kHostTable, kEngine, kNone };

// Points the plugin's game at the first view that applies, and says which it chose:
// 1. the loading process exports a complete `veskHostTable` (simulator, test hosts): the table,
//    and off Windows its box presenter too;
// 2. on Windows, the main module is the engine runtime (its base and in-memory PE headers say
//    so, before any anchor is read): the engine's own memory;
// 3. otherwise nothing: every switch OFF, every variable 0, every name empty.
// Called before either callback can run; costs nothing per callback afterwards.
GameView chooseGameView() noexcept;

}  // namespace vesk
