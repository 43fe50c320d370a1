// The stand-in runtime's image, laid out as the engine's runtime is: based at 0x400000, code
// from 0x401000 with the two routine entries at their addresses, data from 0x4CA000 to 0x4CE200
// holding the four anchors, the image ending at 0x4CF000. The build links this file with a fixed
// base, no relocation and the data section placed; layoutProblem() checks the result as loaded.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "host/engine_layout.h"
#include "tests/runtime/image_layout.h"

namespace {
constexpr uint32_t kCodeStart = 0x401000;
constexpr uint32_t kDataStart = 0x4CA000;
constexpr uint32_t kDataEnd = 0x4CE200;

// A routine entry called before a game put its routine in the cell: the call cannot be answered.
void VESK_ENGINE_CALL nothingInstalled(void*, int32_t) {
  std::fprintf(stderr, "a runtime routine was called before any game installed it\n");
  std::fflush(stderr);
  ExitProcess(4);
}
}  // namespace

// The runtime's data: the two cells first, the anchors at their addresses further on. Initialised,
// so that the section holds bytes of its own and the linker keeps it where it is placed.
struct RuntimeData {
  void* reallocateCell;
  void* lookUpCell;
  unsigned char rest[kDataEnd - kDataStart - 2 * sizeof(void*)];
};
extern "C" __attribute__((section(".engdata"))) RuntimeData veskRuntimeData;
RuntimeData veskRuntimeData{reinterpret_cast<void*>(&nothingInstalled), reinterpret_cast<void*>(&nothingInstalled), {}};

// The runtime's code: the .init input section comes first in the linker's .text, at 0x401000;
// filled with int3 up to each entry, where a jump goes through the entry's cell.
static_assert(vesk::engine::kReallocateEntry == 0x4027AC && vesk::engine::kLookUpEntry == 0x475740,
              "the block below spells out the entries");
__asm__(
    ".section .init,\"xr\"\n"
    ".fill 0x4027AC - 0x401000, 1, 0xCC\n"
    "jmp *_veskRuntimeData\n"
    ".fill 0x475740 - 0x4027AC - 6, 1, 0xCC\n"
    "jmp *_veskRuntimeData + 4\n"
    ".text\n");

namespace vesk::runtime {

RoutineCells routineCells() { return RoutineCells{&veskRuntimeData.reallocateCell, &veskRuntimeData.lookUpCell}; }

namespace {
uint32_t read32(const unsigned char* at) {
  uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

// The entry holds the jump through its cell: FF 25 and the cell's address.
bool jumpsThrough(uint32_t entry, void** cell) {
  const auto* code = reinterpret_cast<const unsigned char*>(uintptr_t{entry});  // NOLINT(performance-no-int-to-ptr)
  return code[0] == 0xFF && code[1] == 0x25 && read32(code + 2) == reinterpret_cast<uintptr_t>(cell);
}
}  // namespace

std::string layoutProblem() {
  const auto* image = reinterpret_cast<const unsigned char*>(GetModuleHandleA(nullptr));
  if (reinterpret_cast<uintptr_t>(image) != engine::kImageBase) return "the program is not loaded at 0x400000";
  const unsigned char* pe = image + read32(image + 0x3C);
  const unsigned char* optional = pe + 24;
  if (read32(optional + 28) != engine::kImageBase) return "the headers state another image base";
  if (read32(optional + 56) != engine::kImageEnd - engine::kImageBase) return "the size of image is not 0xCF000";
  uint16_t sectionCount, optionalSize;
  std::memcpy(&sectionCount, pe + 6, 2);
  std::memcpy(&optionalSize, pe + 20, 2);
  const unsigned char* section = optional + optionalSize;
  bool dataPlaced = false;
  for (int i = 0; i < sectionCount; ++i, section += 40) {
    char name[9] = {};
    std::memcpy(name, section, 8);
    const uint32_t start = engine::kImageBase + read32(section + 12), end = start + read32(section + 8);
    const bool isData = std::strcmp(name, ".engdata") == 0;
    dataPlaced |= isData && start == kDataStart && end == kDataEnd;
    if (!isData && (start < kCodeStart || end > kDataStart))
      return std::string("section ") + name + " lies outside 0x401000-0x4CA000";
  }
  if (!dataPlaced) return "the data section does not span 0x4CA000 to 0x4CE200";
  const RoutineCells cells = routineCells();
  if (!jumpsThrough(engine::kReallocateEntry, cells.reallocate) || !jumpsThrough(engine::kLookUpEntry, cells.lookUp)) {
    return "a routine entry does not jump through its cell";
  }
  return {};
}

}  // namespace vesk::runtime
