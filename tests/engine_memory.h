// A game laid out in memory exactly as the engine's runtime lays it out (anchors, game-state
// object, catalogs, map, length-prefixed names), with stand-ins for the runtime's reallocation
// and catalog lookup, for tests of the engine view.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "host/engine_game.h"

namespace vesk::testing {

class EngineMemory {
 public:
  enum class Placement {
    kAnywhere,        // a private arena below 4 GiB; anchors and routines are named by image()
    kAtItsAddresses,  // 32-bit processes only: the runtime's pages at 0x400000 with its headers,
                      // anchors at their addresses, the stand-in routines behind the two entries.
                      // On Linux the pages are mapped here; on Windows the process must be the
                      // stand-in runtime, which has named its routine cells (see below).
  };
  enum class Anchor { kGameState, kHeroes, kItems, kMap };

  // Throws when the placement cannot be had in this process.
  explicit EngineMemory(Placement placement);
  ~EngineMemory();
  EngineMemory(const EngineMemory&) = delete;
  EngineMemory& operator=(const EngineMemory&) = delete;

  // Where the view finds this game: its anchors and the two stand-in routines.
  EngineImage image() const;

  // A new game-state object with these lists, put in place of the old one (which stays in
  // memory, as a replaced object would until the runtime frees it).
  void newGameState(const std::vector<uint8_t>& switches, const std::vector<int32_t>& variables);
  // The anchor's variable holds null: the object does not exist now.
  void removeObject(Anchor anchor);
  // The anchor itself holds null.
  void clearAnchor(Anchor anchor);
  // Sets the game-state object's fields directly (for counts the runtime would never hold).
  void setSwitchCount(int32_t count);
  void setVariableCount(int32_t count);

  // The game changes a value, as the runtime's own commands would.
  void setSwitch(int32_t id, uint8_t state);
  void setVariable(int32_t id, int32_t value);

  // The current game state as the runtime would see it.
  int32_t switchCount() const;
  int32_t variableCount() const;
  uint32_t switchValuesAddress() const;
  uint32_t variableValuesAddress() const;
  std::vector<uint8_t> switches() const;
  std::vector<int32_t> variables() const;

  // A text as the runtime stores one; the value for a name field. `length` overrides the stored
  // length (to lay out a broken one).
  uint32_t text(std::string_view chars);
  uint32_t text(std::string_view chars, int32_t length);

  // Catalogs: ID to the value of the entry's name field (0 for a null name). An ID absent from
  // the map has no entry. For map events, an ID in `withoutData` has an entry but no event data.
  void newHeroCatalog(const std::map<int32_t, uint32_t>& names);
  void newItemCatalog(const std::map<int32_t, uint32_t>& names);
  void newMap(const std::map<int32_t, uint32_t>& eventNames, const std::vector<int32_t>& withoutData = {});

  // What the stand-in routines were asked: each reallocation's field address and byte count,
  // and each ID looked up.
  struct Reallocation {
    uint32_t field;
    int32_t byteCount;
  };
  std::vector<Reallocation> reallocations;
  std::vector<int32_t> lookedUp;

  // Windows, in the stand-in runtime: the cells its two routine entries jump through, which
  // kAtItsAddresses points at this class's stand-in routines.
  static void useRuntimeRoutineCells(void** reallocate, void** lookUp);

  // Writes the first page of a PE32 image at `at`: DOS header, PE signature and optional header
  // with this magic, image base and size of image.
  static void writePeHeaders(unsigned char* at, uint32_t imageBase, uint32_t sizeOfImage, uint16_t magic = 0x10B);

  // Memory of this game: a 32-bit address that this process can use as a pointer.
  uint32_t allocate(uint32_t bytes);
  static unsigned char* pointer(uint32_t address);

 private:
  uint32_t anchorCell(Anchor anchor) const;
  uint32_t object(Anchor anchor) const;
  void setObject(Anchor anchor, uint32_t address);
  uint32_t newObject(Anchor anchor, uint32_t bytes);
  void newNameCatalog(Anchor anchor, const std::map<int32_t, uint32_t>& names);
  uint32_t newCatalog(const std::map<int32_t, uint32_t>& entries);

  // The stand-in routines, with the runtime's calling convention; they act on the newest
  // EngineMemory.
  static void VESK_ENGINE_CALL reallocateStandIn(void* field, int32_t byteCount);
  static void* VESK_ENGINE_CALL lookUpStandIn(void* catalog, int32_t id);

  Placement placement_;
  unsigned char* arena_ = nullptr;
  uint32_t arenaUsed_ = 0;
  uint32_t anchors_[4] = {};
  std::map<uint32_t, uint32_t> blockSizes_;
};

}  // namespace vesk::testing
