// Reads a built plugin DLL (or vesk-sim.exe) as a file and checks what a game author relies on: a
// 32-bit PE, exactly the three undecorated exports, linkVersion's bytes, and no C++ runtime DLL to
// ship.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesk::testing {

enum class ImageKind {
  kPluginDll,     // exactly linkVersion, onComment and onEventCommand
  kSimulatorExe,  // vesk-sim.exe: a program exporting exactly its game table, veskHostTable
};

// Every fact that does not hold, each as one sentence naming it; empty when the file is fine.
// Both kinds: PE32 for i386, no link time stamp, Windows system DLLs alone imported. Malformed
// input gives a problem, never a crash or a read outside `file`.
std::vector<std::string> checkImage(const std::vector<uint8_t>& file, ImageKind kind);
inline std::vector<std::string> checkPluginDll(const std::vector<uint8_t>& file) {
  return checkImage(file, ImageKind::kPluginDll);
}

}  // namespace vesk::testing
