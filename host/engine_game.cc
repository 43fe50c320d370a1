// Reading the engine's runtime in place: anchors, game-state lists, catalogs and names.
#include "host/engine_game.h"

#include <cstring>

namespace vesk {

namespace {
// The engine's memory is known only by the addresses it stores; this is the one place where one
// becomes a pointer.
void* at(uintptr_t address) {
  return reinterpret_cast<void*>(address);  // NOLINT(performance-no-int-to-ptr)
}

// The engine's memory is read by copying bytes, so that no alignment or aliasing rule of this
// compiler is assumed about structures it did not lay out.
template <typename Value>
Value load(uintptr_t address) {
  Value value;
  std::memcpy(&value, at(address), sizeof value);
  return value;
}
uint32_t word(uintptr_t address) { return load<uint32_t>(address); }
int32_t integer(uintptr_t address) { return load<int32_t>(address); }

// Anchor, then variable, then object: null at either step means there is no such object now.
uintptr_t objectAt(uintptr_t anchor) {
  const uint32_t variable = word(anchor);
  return variable == 0 ? 0 : word(variable);
}

std::string_view textAt(uintptr_t chars) {
  if (chars == 0) return {};
  const int32_t length = integer(chars - engine::kTextLengthBefore);
  if (length <= 0) return {};
  return std::string_view(static_cast<const char*>(at(chars)), static_cast<size_t>(length));
}
}  // namespace

EngineImage engineAtItsAddresses() {
  return EngineImage{engine::kGameStateAnchor,
                     engine::kHeroCatalogAnchor,
                     engine::kItemCatalogAnchor,
                     engine::kMapAnchor,
                     // NOLINTNEXTLINE(performance-no-int-to-ptr): the routines are known by address only
                     reinterpret_cast<engine::Reallocate>(uintptr_t{engine::kReallocateEntry}),
                     // NOLINTNEXTLINE(performance-no-int-to-ptr)
                     reinterpret_cast<engine::LookUp>(uintptr_t{engine::kLookUpEntry})};
}

// One list of the game-state object as it stands now; `state` 0 when there is no game state.
EngineGame::List EngineGame::list(uint32_t countField, uint32_t valuesField) const {
  const uintptr_t state = objectAt(image_.gameStateAnchor);
  if (state == 0) return {};
  return {state, integer(state + countField), word(state + valuesField)};
}

// The address of list element `id`, or 0 when the read gives OFF / 0: no game state, an ID
// below 1, or an ID past the end (after growing the list when the ID is within the bound).
uintptr_t EngineGame::element(int32_t id, uint32_t countField, uint32_t valuesField, uint32_t width) {
  if (id < 1) return 0;
  const List now = list(countField, valuesField);
  if (now.state == 0 || now.count < 0) return 0;  // a negative count: read it as empty, never grow it
  if (id <= now.count) return now.values == 0 ? 0 : now.values + static_cast<uintptr_t>(id - 1) * width;
  if (id > kMaxGrowableId || image_.reallocate == nullptr) return 0;
  // id * width is at most 4,000,000: the byte count always fits the routine's signed size.
  image_.reallocate(at(now.state + valuesField), id * static_cast<int32_t>(width));
  const uint32_t values = word(now.state + valuesField);
  if (values == 0) return 0;
  std::memset(at(values + static_cast<uintptr_t>(now.count) * width), 0,
              static_cast<size_t>(id - now.count) * width);
  std::memcpy(at(now.state + countField), &id, sizeof id);
  return 0;  // the new entry is OFF / 0
}

bool EngineGame::switchState(int32_t id) {
  const uintptr_t address = element(id, engine::kSwitchCount, engine::kSwitchValues, 1);
  return address != 0 && *static_cast<const uint8_t*>(at(address)) != 0;
}

int32_t EngineGame::variableValue(int32_t id) {
  const uintptr_t address = element(id, engine::kVariableCount, engine::kVariableValues, 4);
  return address == 0 ? 0 : integer(address);
}

template <typename Element>
ValuesInPlace<Element> EngineGame::inPlace(uint32_t countField, uint32_t valuesField) const {
  const List now = list(countField, valuesField);
  if (now.count <= 0 || now.values == 0) return {};
  return {static_cast<const Element*>(at(now.values)), now.count};
}

ValuesInPlace<uint8_t> EngineGame::switchesInPlace() {
  return inPlace<uint8_t>(engine::kSwitchCount, engine::kSwitchValues);
}

ValuesInPlace<int32_t> EngineGame::variablesInPlace() {
  return inPlace<int32_t>(engine::kVariableCount, engine::kVariableValues);
}

// The name of catalog entry `id`; with a `dataField`, of the record that field points to.
std::string_view EngineGame::catalogName(uintptr_t catalog, int32_t id, uint32_t dataField, uint32_t nameField) {
  if (id < 1 || catalog == 0 || image_.lookUp == nullptr) return {};
  uintptr_t entry = reinterpret_cast<uintptr_t>(image_.lookUp(at(catalog), id));
  if (entry != 0 && dataField != 0) entry = word(entry + dataField);
  if (entry == 0) return {};
  return textAt(word(entry + nameField));
}

std::string_view EngineGame::mapEventName(int32_t id) {
  const uintptr_t map = objectAt(image_.mapAnchor);
  if (map == 0) return {};
  return catalogName(word(map + engine::kMapEvents), id, engine::kEventData, engine::kEventDataName);
}

std::string_view EngineGame::itemName(int32_t id) {
  return catalogName(objectAt(image_.itemCatalogAnchor), id, 0, engine::kEntryName);
}

std::string_view EngineGame::heroName(int32_t id) {
  return catalogName(objectAt(image_.heroCatalogAnchor), id, 0, engine::kEntryName);
}

}  // namespace vesk
