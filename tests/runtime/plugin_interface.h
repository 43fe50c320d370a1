// The stand-in runtime's plugin interface: finds the game's plugins, loads them the way the
// engine's interface does, and calls them from the script thread.
#pragma once

#include "tests/runtime/runtime.h"

namespace vesk::runtime {

// Loads every `*.dll` of the DynPlugins folder beside the program, in name order: LoadLibrary
// (which runs the DLL's start-up), then `linkVersion` through GetProcAddress. A DLL without it,
// or with a version above the interface's own (3), is freed again and reported; the callbacks of
// the others are found by their undecorated names (a plugin may lack either). Frees whatever an
// earlier call loaded first. Returns how many plugins it took.
int loadPlugins();
void unloadPlugins();
const char* pluginReport();

// The interface's two calls: a comment goes to each loaded plugin in turn until one returns
// false (the result); a script line goes to every plugin, and is skipped (false) when any
// returns false.
bool VESK_CDECL onCommentOfEveryPlugin(const char* text, const CommentRecord* parsed, void* nextScriptLine,
                                       void* scriptData, int32_t eventId, int32_t pageId, int32_t lineId,
                                       int32_t* nextLineId);
bool VESK_CDECL onEventCommandOfEveryPlugin(const ScriptLineRecord* line, void* scriptData, int32_t eventId,
                                            int32_t pageId, int32_t lineId, int32_t* nextLineId);

long callbacksBegun();
long callbacksFinished();

}  // namespace vesk::runtime
