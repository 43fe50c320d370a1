// The map tree file: entries, the editor's order, its selection, and the start positions.
#include "gamefiles/map_tree.h"

#include <cstdio>

#include "gamefiles/chunk_reader.h"
#include "gamefiles/game_file.h"

namespace vesk::gamefiles {

const MapTreeEntry* MapTree::entry(int32_t id) const { return findById(entries, id); }

MapTree parseMapTree(const std::string& path, std::string_view bytes) {
  MapTree tree;
  withFileName(path, [&] {
    ByteReader reader(bytes);
    expectHeader(reader, "LcfMapTree");
    // Not one chunk list: a record list without a chunk around it, the display order, the
    // selected entry, then the start positions.
    readRecords(reader, appendingTo(tree.entries, [](MapTreeEntry& entry, uint32_t chunk, ByteReader& value) {
                  switch (chunk) {
                    case 0x01: entry.name = textValue(value); break;
                    case 0x02: entry.parent = intValue(value); break;
                    case 0x04: entry.kind = intValue(value); break;
                    default: break;
                  }
                }));
    tree.entries.shrink_to_fit();  // kept for as long as the game is read: not the room it grew into
    const size_t orderStart = reader.offset();
    const uint32_t ordered = reader.varint();
    if (ordered > reader.remaining()) {
      reader.failAt(orderStart, "a display order of " + std::to_string(ordered) + " maps cannot fit in " +
                                    std::to_string(reader.remaining()) + " bytes");
    }
    for (uint32_t i = 0; i < ordered; ++i) reader.varint();
    reader.varint();  // the entry selected in the editor
    forEachChunk(reader, true, [&](uint32_t chunk, ByteReader& value) {
      switch (chunk) {
        case 0x01: tree.startMap = intValue(value); break;
        case 0x02: tree.startX = intValue(value); break;
        case 0x03: tree.startY = intValue(value); break;
        default: break;
      }
    });
  });
  return tree;
}

MapTree readMapTree(const std::string& path) { return parseMapTree(path, readFileBytes(path)); }

std::string mapFileName(int32_t id) {
  char name[32];
  std::snprintf(name, sizeof name, "Map%04d.lmu", static_cast<int>(id));
  return name;
}

}  // namespace vesk::gamefiles
