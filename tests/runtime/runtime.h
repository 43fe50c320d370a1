// What the stand-in engine runtime hands the scenario driver it loads: its plugin interface,
// what its script thread is doing, and, when it is laid out like the runtime, the cells its two
// routine entries jump through. Shared by the two Windows modules; plain C types only, since
// each module carries its own C++ runtime.
#pragma once

#include <cstdint>

#include "shell/exports.h"

namespace vesk::runtime {

struct StandInRuntime {
  // Null in a program that is not laid out like the runtime. Otherwise the routine entries at
  // the runtime's addresses jump to whatever these cells hold.
  void** reallocateCell;
  void** lookUpCell;

  // Loads every DLL of the DynPlugins folder beside the program, as the plugin interface does,
  // and returns how many it took; unloadPlugins frees them all. pluginReport lists, in load
  // order, one line per DLL: "NAME: loaded, link version N", "NAME: refused, link version N" or
  // "NAME: not loaded (WHY)".
  int (*loadPlugins)();
  void (*unloadPlugins)();
  const char* (*pluginReport)();

  // The plugin interface's callbacks, which call the loaded plugins' exports with the C calling
  // convention: a comment goes to each in turn until one returns false (the result), a script
  // line to every plugin (false when any returns false).
  OnCommentFunction onComment;
  OnEventCommandFunction onEventCommand;

  // The script thread (the one that called into the driver) and how many callback calls it has
  // begun and finished: a box shown while begun exceeds finished holds the game.
  uint32_t scriptThreadId;
  long (*callbacksBegun)();
  long (*callbacksFinished)();
};

// The driver's one export: plays the scenarios and returns the process's exit status.
using RunScenarios = int (*)(const StandInRuntime* runtime, int argc, char** argv);
inline constexpr char kRunScenarios[] = "runEngineScenarios";

}  // namespace vesk::runtime
