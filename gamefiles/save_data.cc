// The save file's system, position and inventory chunks.
#include "gamefiles/save_data.h"

#include <cstring>

#include "gamefiles/chunk_reader.h"
#include "gamefiles/game_file.h"

namespace vesk::gamefiles {

namespace {

// Turns the bytes of a save into a SaveData by walking nested chunks, with one callback per level
// that picks chunks by number and passes over the rest. Numeric arrays go through rawArray, while
// the foreground, common event and map event scripts share readInterpreter. A field whose chunk is
// absent keeps its default. Items and switches are finished only after the walk, since item IDs
// and counts come in separate chunks and switch bytes are reduced to 0 or 1.
constexpr uint32_t kSystem = 0x65, kPartyLocation = 0x68, kInventory = 0x6D;

// A raw array of little-endian values of `width` bytes; the payload must hold whole values.
template <typename T>
std::vector<T> rawArray(ByteReader payload, size_t width, const char* what) {
  // The loop below tests for the end only between values, so 7 bytes at width 4 have to be refused
  // here, before it starts on a cut value.
  if (payload.remaining() % width != 0) {
    payload.fail(std::string(what) + ": " + std::to_string(payload.remaining()) + " bytes are not whole " +
                 std::to_string(width) + "-byte values");
  }
  std::vector<T> values;
  values.reserve(payload.remaining() / width);
  while (!payload.atEnd()) {
    uint32_t raw = 0;
    // The lowest byte comes first: at width 2, the bytes 0x2C 0x01 give 0x2C + 0x100 = 300.
    for (size_t i = 0; i < width; ++i) raw |= static_cast<uint32_t>(payload.byte()) << (8 * i);
    if (width == 4) {
      int32_t value;
      // Copying the bits keeps the sign, so four 0xFF bytes give -1; narrower values are not
      // sign-extended, and two 0xFF bytes give 65535.
      std::memcpy(&value, &raw, sizeof value);
      values.push_back(static_cast<T>(value));
    } else {
      values.push_back(static_cast<T>(raw));
    }
  }
  return values;
}

// An interpreter state's chunk list: its lists (0x01, a record list of frames) and its waits.
SavedInterpreter readInterpreter(std::string_view file, ByteReader& payload) {
  SavedInterpreter state;
  forEachChunk(payload, true, [&](uint32_t chunk, ByteReader& value) {
    switch (chunk) {
      case 0x01:
        forEachRecord(value, [&](int32_t, ByteReader& record) {
          SavedList list;
          forEachChunk(record, true, [&](uint32_t field, ByteReader& v) {
            if (field == 0x02) {
              // The span is looked up in `file`, so callers pass the whole save here and not just
              // the payload being walked.
              list.commands = decodeCommandList(file, v.span());
              // An owned copy, because the buffer readSaveData() passes in does not outlive that
              // call.
              list.bytes = std::string(v.bytes(v.remaining()));
            }
            if (field == 0x0B) list.index = intValue(v);
            if (field == 0x0C) list.eventId = intValue(v);
          });
          state.lists.push_back(std::move(list));
        });
        break;
      case 0x04: state.messageShown = boolValue(value); break;
      case 0x0D: state.movementWait = boolValue(value); break;
      case 0x15: state.keyWait = boolValue(value); break;
      case 0x1F: state.waitFrames = intValue(value); break;
      case 0x2A: state.actionKeyWait = boolValue(value); break;
      default: break;
    }
  });
  return state;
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
          if (chunk == 0x83) save.mapSaveCounter = intValue(value);
          if (chunk == 0x84) save.databaseSaveCounter = intValue(value);
        });
      } else if (id == 0x71) {
        save.foreground = readInterpreter(bytes, payload);
      } else if (id == 0x72) {
        forEachRecord(payload, [&](int32_t commonEvent, ByteReader& record) {
          SavedInterpreter state;
          forEachChunk(record, true, [&](uint32_t chunk, ByteReader& value) {
            // This 0x01 wraps a whole interpreter state, whose own 0x01 holds the lists. A record
            // without it still gets an entry, with a default state.
            if (chunk == 0x01) state = readInterpreter(bytes, value);
          });
          save.commonEvents.emplace_back(commonEvent, std::move(state));
        });
      } else if (id == 0x6F) {
        forEachChunk(payload, true, [&](uint32_t chunk, ByteReader& value) {
          // Leaves only this callback, not parseSaveData().
          if (chunk != 0x0B) return;
          forEachRecord(value, [&](int32_t eventId, ByteReader& record) {
            SavedEvent event;
            event.id = eventId;
            forEachChunk(record, true, [&](uint32_t field, ByteReader& v) {
              if (field == 0x01) event.active = boolValue(v);
              // Either coordinate alone marks the event as placed; a missing one stays 0.
              if (field == 0x0C) event.x = intValue(v), event.placed = true;
              if (field == 0x0D) event.y = intValue(v), event.placed = true;
              if (field == 0x6C) event.parallel = readInterpreter(bytes, v);
            });
            save.events.push_back(std::move(event));
          });
        });
      } else if (id == kInventory) {
        forEachChunk(payload, true, [&](uint32_t chunk, ByteReader& value) {
          // Only 0x02 supplies hero IDs, so 0x01 alone gives a party that is known and empty.
          if (chunk == 0x01 || chunk == 0x02) save.partyKnown = true;
          if (chunk == 0x02) save.party = rawArray<int32_t>(value, 2, "the party");
          if (chunk == 0x15) save.money = intValue(value);
          if (chunk == 0x0C) itemIds = rawArray<int32_t>(value, 2, "the item IDs");
          if (chunk == 0x0D) itemCounts = rawArray<int32_t>(value, 1, "the item counts");
        });
      }
    });
    // Paired by position: IDs 3 and 7 with the single count 2 give 2 of item 3 and 0 of item 7.
    // Counts beyond the last ID are dropped.
    for (size_t i = 0; i < itemIds.size(); ++i) {
      save.items.push_back(HeldItem{itemIds[i], i < itemCounts.size() ? itemCounts[i] : 0});
    }
  });
  // Any nonzero byte counts as ON, so a stored 5 becomes 1 and readers can rely on 0 or 1.
  for (uint8_t& s : save.switches) s = s != 0 ? 1 : 0;
  return save;
}

SaveData readSaveData(const std::string& path) { return parseSaveData(path, readFileBytes(path)); }

}  // namespace vesk::gamefiles
