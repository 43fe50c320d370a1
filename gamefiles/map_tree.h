// The game's map tree file: which maps exist, their names and parents, and where a new game starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesk::gamefiles {

struct MapTreeEntry {
  int32_t id = 0;
  std::string name;  // the game's bytes
  int32_t parent = 0;
  int32_t kind = 0;  // 0 the root (the project), 1 a map, 2 an area
};

struct MapTree {
  std::vector<MapTreeEntry> entries;  // in file order
  int32_t startMap = 0, startX = 0, startY = 0;  // the party's start position

  const MapTreeEntry* entry(int32_t id) const;
};

// Reads the map tree at `path`. Throws GameFileError naming the file and the byte offset.
MapTree readMapTree(const std::string& path);
MapTree parseMapTree(const std::string& path, std::string_view bytes);

// The map file's name for a map ID: "Map" and the ID in four digits, "Map0007.lmu".
std::string mapFileName(int32_t id);

}  // namespace vesk::gamefiles
