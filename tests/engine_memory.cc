// The engine's memory layout, built for tests: an arena of 32-bit addresses, the anchors, and
// stand-ins for the runtime's two routines.
#include "tests/engine_memory.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "host/engine_layout.h"

namespace vesk::testing {

namespace {
constexpr uint32_t kArenaSize = 32u << 20;  // room for the largest growth (4 MB) several times over
[[maybe_unused]] constexpr uint32_t kImageSize = engine::kImageEnd - engine::kImageBase;
constexpr uint32_t kAnchorAddresses[4] = {engine::kGameStateAnchor, engine::kHeroCatalogAnchor,
                                          engine::kItemCatalogAnchor, engine::kMapAnchor};
EngineMemory* gNewest = nullptr;

void** gRuntimeReallocateCell = nullptr;
void** gRuntimeLookUpCell = nullptr;

#ifdef _WIN32
unsigned char* mapArena(size_t size) {
  void* at = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (at == nullptr) throw std::runtime_error("cannot allocate the engine's memory");
  return static_cast<unsigned char*>(at);
}
// MEM_RELEASE requires a size of 0 and frees the whole reservation, so the size parameter stays
// unnamed.
void unmapArena(unsigned char* arena, size_t) { VirtualFree(arena, 0, MEM_RELEASE); }
#else
// A `wanted` of 0 leaves the choice to the kernel. Any other address is passed without MAP_FIXED,
// so the kernel may pick another place rather than replace an existing mapping; the comparison
// below turns that into an exception.
unsigned char* mapAt(uintptr_t wanted, size_t size, int prot) {
  int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#if defined(__x86_64__)
  if (wanted == 0) flags |= MAP_32BIT;  // every address the engine stores is 32-bit
#endif
  void* at = mmap(reinterpret_cast<void*>(wanted), size, prot, flags, -1, 0);  // NOLINT(performance-no-int-to-ptr)
  if (at == MAP_FAILED || (wanted != 0 && reinterpret_cast<uintptr_t>(at) != wanted)) {
    throw std::runtime_error("cannot map the engine's memory");
  }
  return static_cast<unsigned char*>(at);
}
unsigned char* mapArena(size_t size) { return mapAt(0, size, PROT_READ | PROT_WRITE); }
void unmapArena(unsigned char* arena, size_t size) { munmap(arena, size); }
#endif

// Copying through memcpy puts no demand on the alignment of the address or on the type of what is
// stored there.
void put32(uint32_t address, uint32_t value) { std::memcpy(EngineMemory::pointer(address), &value, 4); }
uint32_t get32(uint32_t address) {
  uint32_t value;
  std::memcpy(&value, EngineMemory::pointer(address), 4);
  return value;
}

// Overwrites six bytes at `at`. Push and ret reach an absolute address without touching a
// register, so arguments passed in registers or on the stack arrive at the target unchanged.
[[maybe_unused]] void writeJump(uint32_t at, uintptr_t target) {
  unsigned char* code = EngineMemory::pointer(at);
  code[0] = 0x68;  // push imm32
  const auto target32 = static_cast<uint32_t>(target);
  std::memcpy(code + 1, &target32, 4);
  code[5] = 0xC3;  // ret: to the target, with the caller's return address on top again
}
}  // namespace

unsigned char* EngineMemory::pointer(uint32_t address) {
  return reinterpret_cast<unsigned char*>(uintptr_t{address});  // NOLINT(performance-no-int-to-ptr)
}

// Keeps the addresses of the cells, not their contents; the constructor writes the routines into
// them later, so the cells must still exist then.
void EngineMemory::useRuntimeRoutineCells(void** reallocate, void** lookUp) {
  gRuntimeReallocateCell = reallocate;
  gRuntimeLookUpCell = lookUp;
}

EngineMemory::EngineMemory(Placement placement) : placement_(placement) {
  arena_ = mapArena(kArenaSize);
  if (placement_ == Placement::kAtItsAddresses) {
#if defined(_WIN32) && defined(__i386__)
    // The process is the stand-in runtime: its own image lies at the runtime's addresses, its
    // headers already say so, and its routine entries jump through cells it names.
    if (gRuntimeReallocateCell == nullptr || gRuntimeLookUpCell == nullptr ||
        reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr)) != engine::kImageBase) {
      throw std::logic_error("the runtime's own addresses are the stand-in runtime's");
    }
    *gRuntimeReallocateCell = reinterpret_cast<void*>(&EngineMemory::reallocateStandIn);
    *gRuntimeLookUpCell = reinterpret_cast<void*>(&EngineMemory::lookUpStandIn);
#elif defined(__i386__) && !defined(_WIN32)
    // The pages must be mapped before the headers and jumps can be written into them, and they
    // need PROT_EXEC because the two entries are run as code.
    mapAt(engine::kImageBase, kImageSize, PROT_READ | PROT_WRITE | PROT_EXEC);
    writePeHeaders(pointer(engine::kImageBase), engine::kImageBase, kImageSize);
    writeJump(engine::kReallocateEntry, reinterpret_cast<uintptr_t>(&EngineMemory::reallocateStandIn));
    writeJump(engine::kLookUpEntry, reinterpret_cast<uintptr_t>(&EngineMemory::lookUpStandIn));
#else
    throw std::logic_error("the runtime's own addresses are for 32-bit processes");
#endif
    for (int i = 0; i < 4; ++i) anchors_[i] = kAnchorAddresses[i];
  } else {
    // Here the anchors are arena blocks too, and image() tells the view where they are.
    for (uint32_t& anchor : anchors_) anchor = allocate(4);
  }
  // Each anchor holds a variable of its own, which holds no object yet.
  for (uint32_t anchor : anchors_) put32(anchor, allocate(4));
  gNewest = this;
}

EngineMemory::~EngineMemory() {
  if (gNewest == this) gNewest = nullptr;
  if (placement_ == Placement::kAtItsAddresses) {
    // The anchors lie inside the image pages, so this has to come before the munmap below. On
    // Windows those pages belong to the process and outlive this object.
    for (uint32_t anchor : anchors_) put32(anchor, 0);  // nothing left pointing into the freed arena
#ifndef _WIN32
    munmap(pointer(engine::kImageBase), kImageSize);
#endif
  }
  unmapArena(arena_, kArenaSize);
}

EngineImage EngineMemory::image() const {
  return EngineImage{anchors_[0],
                     anchors_[1],
                     anchors_[2],
                     anchors_[3],
                     &EngineMemory::reallocateStandIn,
                     &EngineMemory::lookUpStandIn};
}

// Hands out the next zero-filled block, rounded up to 8 bytes: 9 bytes take 16, and 0 bytes take
// 8, so even an empty list has an address of its own. Space isn't reused until the arena goes.
// Throws when the arena is full.
uint32_t EngineMemory::allocate(uint32_t bytes) {
  const uint32_t rounded = (std::max(bytes, 1u) + 7u) & ~7u;
  if (rounded > kArenaSize - arenaUsed_) throw std::runtime_error("engine arena exhausted");
  const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(arena_) + arenaUsed_);
  arenaUsed_ += rounded;
  std::memset(pointer(address), 0, rounded);
  // Records the size asked for, not the rounded one, because reallocateStandIn copies this many
  // old bytes.
  blockSizes_[address] = bytes;
  return address;
}

// Relies on the order of Anchor's enumerators matching kAnchorAddresses and the fields filled in
// image().
uint32_t EngineMemory::anchorCell(Anchor anchor) const { return anchors_[static_cast<int>(anchor)]; }

// Gives 0 both when the anchor holds null and when its variable does.
uint32_t EngineMemory::object(Anchor anchor) const {
  const uint32_t variable = get32(anchorCell(anchor));
  return variable == 0 ? 0 : get32(variable);
}

// Makes a new variable if clearAnchor has removed the old one, so an object can be put in place
// again afterwards.
void EngineMemory::setObject(Anchor anchor, uint32_t address) {
  uint32_t variable = get32(anchorCell(anchor));
  if (variable == 0) {
    variable = allocate(4);
    put32(anchorCell(anchor), variable);
  }
  put32(variable, address);
}

uint32_t EngineMemory::newObject(Anchor anchor, uint32_t bytes) {
  const uint32_t created = allocate(bytes);
  setObject(anchor, created);
  return created;
}

void EngineMemory::removeObject(Anchor anchor) {
  const uint32_t variable = get32(anchorCell(anchor));
  if (variable != 0) put32(variable, 0);
}

void EngineMemory::clearAnchor(Anchor anchor) { put32(anchorCell(anchor), 0); }

// Allocates the object and both lists afresh. The count fields hold elements, not bytes: three
// variables take 12 bytes but are stored as 3.
void EngineMemory::newGameState(const std::vector<uint8_t>& switches, const std::vector<int32_t>& variables) {
  const uint32_t state = newObject(Anchor::kGameState, 0x40);
  const auto switchBytes = static_cast<uint32_t>(switches.size());
  const auto variableBytes = static_cast<uint32_t>(variables.size() * 4);
  const uint32_t switchValues = allocate(switchBytes), variableValues = allocate(variableBytes);
  // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
  if (switchBytes) std::memcpy(pointer(switchValues), switches.data(), switchBytes);
  if (variableBytes) std::memcpy(pointer(variableValues), variables.data(), variableBytes);
  put32(state + engine::kSwitchCount, switchBytes);
  put32(state + engine::kSwitchValues, switchValues);
  put32(state + engine::kVariableCount, static_cast<uint32_t>(variables.size()));
  put32(state + engine::kVariableValues, variableValues);
}

// Changes the field alone; the list's block keeps its size. Like the other accessors of counts and
// values below, it needs an existing game state, since the offset is added to the object's address
// unchecked.
void EngineMemory::setSwitchCount(int32_t count) {
  put32(object(Anchor::kGameState) + engine::kSwitchCount, static_cast<uint32_t>(count));
}
void EngineMemory::setVariableCount(int32_t count) {
  put32(object(Anchor::kGameState) + engine::kVariableCount, static_cast<uint32_t>(count));
}

int32_t EngineMemory::switchCount() const {
  return static_cast<int32_t>(get32(object(Anchor::kGameState) + engine::kSwitchCount));
}
int32_t EngineMemory::variableCount() const {
  return static_cast<int32_t>(get32(object(Anchor::kGameState) + engine::kVariableCount));
}
uint32_t EngineMemory::switchValuesAddress() const { return get32(object(Anchor::kGameState) + engine::kSwitchValues); }
uint32_t EngineMemory::variableValuesAddress() const {
  return get32(object(Anchor::kGameState) + engine::kVariableValues);
}

void EngineMemory::setSwitch(int32_t id, uint8_t state) {
  *pointer(switchValuesAddress() + static_cast<uint32_t>(id - 1)) = state;
}

// The ID must be within 1 and the count, as nothing checks it here. Variable 12 lies 11 * 4 = 44
// bytes into the list.
void EngineMemory::setVariable(int32_t id, int32_t value) {
  std::memcpy(pointer(variableValuesAddress() + static_cast<uint32_t>(id - 1) * 4), &value, 4);
}

// A negative count gives an empty copy; without the clamp the end of the range would lie before
// its start.
std::vector<uint8_t> EngineMemory::switches() const {
  const unsigned char* values = pointer(switchValuesAddress());
  return std::vector<uint8_t>(values, values + std::max(switchCount(), 0));
}

std::vector<int32_t> EngineMemory::variables() const {
  std::vector<int32_t> values(static_cast<size_t>(std::max(variableCount(), 0)));
  if (!values.empty()) std::memcpy(values.data(), pointer(variableValuesAddress()), values.size() * 4);
  return values;
}

uint32_t EngineMemory::text(std::string_view chars) { return text(chars, static_cast<int32_t>(chars.size())); }

// "Alex" takes 4 + 4 + 1 = 9 bytes: length, characters and NUL. `length` is stored as given and
// doesn't affect how many characters are copied, so "Neg" with -3 still has its three letters.
uint32_t EngineMemory::text(std::string_view chars, int32_t length) {
  const uint32_t block = allocate(static_cast<uint32_t>(4 + chars.size() + 1));
  put32(block, static_cast<uint32_t>(length));
  std::memcpy(pointer(block + 4), chars.data(), chars.size());
  return block + 4;  // the field points at the first character; the NUL is already there
}

// Our catalogs: a count and the address of an array of entry addresses, ID k at element k-1,
// null for an ID with no entry. Only the stand-in lookup reads them.
uint32_t EngineMemory::newCatalog(const std::map<int32_t, uint32_t>& entries) {
  // The map is sorted, so its last key is the highest ID. IDs 1, 2, 4 and 5 give a count of 5, and
  // the slot for ID 3 stays null because allocate clears the table. IDs must be 1 or more.
  const int32_t count = entries.empty() ? 0 : entries.rbegin()->first;
  const uint32_t catalog = allocate(8), table = allocate(static_cast<uint32_t>(count) * 4);
  put32(catalog, static_cast<uint32_t>(count));
  put32(catalog + 4, table);
  for (const auto& [id, entry] : entries) put32(table + static_cast<uint32_t>(id - 1) * 4, entry);
  return catalog;
}

// A name of 0 still gets an entry, whose name field is null; that differs from an absent ID, which
// has no entry at all.
void EngineMemory::newNameCatalog(Anchor anchor, const std::map<int32_t, uint32_t>& names) {
  std::map<int32_t, uint32_t> entries;
  for (const auto& [id, name] : names) {
    entries[id] = allocate(0x10);
    put32(entries[id] + engine::kEntryName, name);
  }
  setObject(anchor, newCatalog(entries));
}

void EngineMemory::newHeroCatalog(const std::map<int32_t, uint32_t>& names) { newNameCatalog(Anchor::kHeroes, names); }
void EngineMemory::newItemCatalog(const std::map<int32_t, uint32_t>& names) { newNameCatalog(Anchor::kItems, names); }

// Event names lie one step deeper than catalog names: the entry points at its data, and the data
// holds the name.
void EngineMemory::newMap(const std::map<int32_t, uint32_t>& eventNames, const std::vector<int32_t>& withoutData) {
  std::map<int32_t, uint32_t> entries;
  for (const auto& [id, name] : eventNames) {
    entries[id] = allocate(engine::kEventData + 4);
    const uint32_t data = allocate(0x10);
    put32(data + engine::kEventDataName, name);
    put32(entries[id] + engine::kEventData, data);
  }
  // The entry is zero-filled, so its data pointer is null. An ID also present in `eventNames`
  // loses its named entry here.
  for (int32_t id : withoutData) entries[id] = allocate(engine::kEventData + 4);
  const uint32_t map = newObject(Anchor::kMap, 0x20);
  put32(map + engine::kMapEvents, newCatalog(entries));
}

// Needs 0x400 writable bytes at `at` and clears them first. With the PE header at 0x80 the
// optional header starts at 0x98, which puts the image base at 0xB4 and the image size at 0xD0.
// These are the PE32 positions whatever `magic` says.
void EngineMemory::writePeHeaders(unsigned char* at, uint32_t imageBase, uint32_t sizeOfImage, uint16_t magic) {
  std::memset(at, 0, 0x400);
  at[0] = 'M';
  at[1] = 'Z';
  const uint32_t pe = 0x80;
  std::memcpy(at + 0x3C, &pe, 4);
  std::memcpy(at + pe, "PE\0\0", 4);
  const uint16_t machine = 0x14C, optionalSize = 0xE0;
  std::memcpy(at + pe + 4, &machine, 2);
  std::memcpy(at + pe + 20, &optionalSize, 2);
  unsigned char* optional = at + pe + 24;
  std::memcpy(optional, &magic, 2);
  std::memcpy(optional + 28, &imageBase, 4);
  std::memcpy(optional + 56, &sizeOfImage, 4);
}

// The runtime's reallocation as the facts describe it: a new block holding the old contents,
// its tail not cleared (filled here with a pattern, so that a view that forgets to clear it is
// caught), its address stored into the field.
void EngineMemory::reallocateStandIn(void* field, int32_t byteCount) {
  EngineMemory& memory = *gNewest;
  const auto fieldAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(field));
  memory.reallocations.push_back({fieldAddress, byteCount});
  const uint32_t old = get32(fieldAddress);
  const uint32_t grown = memory.allocate(static_cast<uint32_t>(byteCount));
  std::memset(pointer(grown), 0xA5, static_cast<size_t>(byteCount));
  if (old != 0) {
    // Growing a 4-byte block to 9 copies 4 bytes and leaves 5 of the pattern. A block this arena
    // didn't hand out has no recorded size, so nothing is copied from it. The count field isn't
    // touched; storing the new count is up to the caller.
    const uint32_t keep = std::min(memory.blockSizes_[old], static_cast<uint32_t>(byteCount));
    std::memcpy(pointer(grown), pointer(old), keep);
  }
  put32(fieldAddress, grown);
}

void* EngineMemory::lookUpStandIn(void* catalog, int32_t id) {
  // Logged before the range check, so a test also sees the lookups that find nothing.
  gNewest->lookedUp.push_back(id);
  const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(catalog));
  const auto count = static_cast<int32_t>(get32(address));
  if (id < 1 || id > count) return nullptr;
  // An empty slot holds 0 and so comes back as a null pointer, the same answer as for an ID out of
  // range.
  return pointer(get32(get32(address + 4) + static_cast<uint32_t>(id - 1) * 4));
}

}  // namespace vesk::testing
