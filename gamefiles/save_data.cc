// The save file's system, position and inventory chunks.
#include "gamefiles/save_data.h"

#include <cstring>

#include "gamefiles/chunk_reader.h"
#include "gamefiles/game_file.h"

namespace vesk::gamefiles {

namespace {

constexpr uint32_t kSystem = 0x65, kPartyLocation = 0x68, kInventory = 0x6D;

// A raw array of little-endian values of `width` bytes; the payload must hold whole values.
template <typename T>
std::vector<T> rawArray(ByteReader payload, size_t width, const char* what) {
  if (payload.remaining() % width != 0) {
    payload.fail(std::string(what) + ": " + std::to_string(payload.remaining()) + " bytes are not whole " +
                 std::to_string(width) + "-byte values");
  }
  std::vector<T> values;
  values.reserve(payload.remaining() / width);
  while (!payload.atEnd()) {
    uint32_t raw = 0;
    for (size_t i = 0; i < width; ++i) raw |= static_cast<uint32_t>(payload.byte()) << (8 * i);
    if (width == 4) {
      int32_t value;
      std::memcpy(&value, &raw, sizeof value);
      values.push_back(static_cast<T>(value));
    } else {
      values.push_back(static_cast<T>(raw));
    }
  }
  return values;
}

}  // namespace

SaveData parseSaveData(const std::string& path, std::string_view bytes) {
  SaveData save;
  withFileName(path, [&] {
    ByteReader reader(bytes);
    expectHeader(reader, "LcfSaveData");
    std::vector<int32_t> itemIds, itemCounts;
    forEachChunk(reader, false, [&](uint32_t id, ByteReader& payload) {
      if (id == kSystem) {
        forEachChunk(payload, true, [&](uint32_t chunk, ByteReader& value) {
          if (chunk == 0x20) save.switches = rawArray<uint8_t>(value, 1, "the switches");
          if (chunk == 0x22) save.variables = rawArray<int32_t>(value, 4, "the variables");
        });
      } else if (id == kPartyLocation) {
        forEachChunk(payload, true, [&](uint32_t chunk, ByteReader& value) {
          if (chunk == 0x0B) save.map = intValue(value);
          if (chunk == 0x0C) save.x = intValue(value);
          if (chunk == 0x0D) save.y = intValue(value);
        });
      } else if (id == kInventory) {
        forEachChunk(payload, true, [&](uint32_t chunk, ByteReader& value) {
          if (chunk == 0x02) save.party = rawArray<int32_t>(value, 2, "the party");
          if (chunk == 0x0C) itemIds = rawArray<int32_t>(value, 2, "the item IDs");
          if (chunk == 0x0D) itemCounts = rawArray<int32_t>(value, 1, "the item counts");
        });
      }
    });
    for (size_t i = 0; i < itemIds.size(); ++i) {
      save.items.push_back(HeldItem{itemIds[i], i < itemCounts.size() ? itemCounts[i] : 0});
    }
  });
  for (uint8_t& s : save.switches) s = s != 0 ? 1 : 0;
  return save;
}

SaveData readSaveData(const std::string& path) { return parseSaveData(path, readFileBytes(path)); }

}  // namespace vesk::gamefiles
