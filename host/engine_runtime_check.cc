// The runtime's identity, read from the in-memory PE headers of the process's main module.
#include "host/engine_runtime_check.h"

#include <algorithm>
#include <cstring>

#include "host/engine_layout.h"

namespace vesk {

namespace {
constexpr uint32_t kHeaderPage = 0x1000;
constexpr uint32_t kPeOffsetField = 0x3C;
constexpr uint32_t kOptionalHeader = 24;   // after "PE\0\0" and the 20-byte file header
constexpr uint32_t kImageBaseField = 28;   // in the PE32 optional header
constexpr uint32_t kSizeOfImageField = 56;
constexpr uint16_t kPe32Magic = 0x10B;

uint32_t read32(const unsigned char* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The image must reach past the last four bytes the view reads at a fixed address.
constexpr uint32_t kNeededSize =
    std::max({engine::kGameStateAnchor, engine::kHeroCatalogAnchor, engine::kItemCatalogAnchor, engine::kMapAnchor,
              engine::kReallocateEntry, engine::kLookUpEntry}) + 4 - engine::kImageBase;
}  // namespace

bool headersDescribeEngineRuntime(const unsigned char* headers) {
  if (headers == nullptr || headers[0] != 'M' || headers[1] != 'Z') return false;
  const uint32_t pe = read32(headers + kPeOffsetField);
  if (pe < 0x40 || pe > kHeaderPage - kOptionalHeader - kSizeOfImageField - 4) return false;
  if (std::memcmp(headers + pe, "PE\0\0", 4) != 0) return false;
  const unsigned char* optional = headers + pe + kOptionalHeader;
  if (optional[0] != (kPe32Magic & 0xFF) || optional[1] != (kPe32Magic >> 8)) return false;
  return read32(optional + kImageBaseField) == engine::kImageBase && read32(optional + kSizeOfImageField) >= kNeededSize;
}

bool isEngineRuntime(const unsigned char* module) {
  return reinterpret_cast<uintptr_t>(module) == engine::kImageBase && headersDescribeEngineRuntime(module);
}

}  // namespace vesk
