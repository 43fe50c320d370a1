// The game as the engine's runtime holds it in its own memory: the view the plugin reads
// through when the engine loads it.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/engine_layout.h"
#include "host/host_game.h"

namespace vesk {

// Where one runtime keeps its anchors and routines. The engine's own are at fixed addresses
// (engineAtItsAddresses); tests lay a game out elsewhere and name their own.
struct EngineImage {
  uintptr_t gameStateAnchor;
  uintptr_t heroCatalogAnchor;
  uintptr_t itemCatalogAnchor;
  uintptr_t mapAnchor;
  engine::Reallocate reallocate;
  engine::LookUp lookUp;
};

// The runtime's own anchors and routine entries.
EngineImage engineAtItsAddresses();

// Reads the runtime's memory in place, following every pointer afresh on each read. Every
// address the engine stores is 32-bit; on a 64-bit test host the game must be laid out below
// 4 GiB. Any step that is absent (no game-state object, no catalog, no map, no entry, no event
// data, a null name, a negative count or length) reads OFF, 0 or the empty text, and without a
// game-state object nothing grows. A list grows only through the runtime's reallocation, up to
// kMaxGrowableId; the only bytes ever written are the new tail, the field the reallocation
// updates and the count, in that order.
class EngineGame final : public HostGame {
 public:
  explicit EngineGame(const EngineImage& image) : image_(image) {}
  bool switchState(int32_t id) override;
  int32_t variableValue(int32_t id) override;
  std::string_view mapEventName(int32_t id) override;
  std::string_view itemName(int32_t id) override;
  std::string_view heroName(int32_t id) override;
  ValuesInPlace<uint8_t> switchesInPlace() override;
  ValuesInPlace<int32_t> variablesInPlace() override;

 private:
  struct List {
    uintptr_t state = 0;
    int32_t count = 0;
    uint32_t values = 0;
  };
  List list(uint32_t countField, uint32_t valuesField) const;
  template <typename Element>
  ValuesInPlace<Element> inPlace(uint32_t countField, uint32_t valuesField) const;
  uintptr_t element(int32_t id, uint32_t countField, uint32_t valuesField, uint32_t width);
  std::string_view catalogName(uintptr_t catalog, int32_t id, uint32_t dataField, uint32_t nameField);

  EngineImage image_;
};

}  // namespace vesk
