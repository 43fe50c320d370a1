// A save file: the switches and variables as the game had written them, where the party stood,
// who was in it and what it carried.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesk::gamefiles {

struct HeldItem {
  int32_t id, count;
};

struct SaveData {
  // As far as the game had written them: slots past the end are OFF / 0.
  std::vector<uint8_t> switches;  // switch n at index n - 1, 0 or 1
  std::vector<int32_t> variables;
  int32_t map = 0, x = 0, y = 0;
  std::vector<int32_t> party;  // hero IDs
  std::vector<HeldItem> items;
};

// Reads the save at `path`. Throws GameFileError naming the file and the byte offset.
SaveData readSaveData(const std::string& path);
SaveData parseSaveData(const std::string& path, std::string_view bytes);

}  // namespace vesk::gamefiles
