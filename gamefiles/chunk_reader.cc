// The chunk format's primitives, bounded by the bytes each may use.
#include "gamefiles/chunk_reader.h"

namespace vesk::gamefiles {

// The base class is initialised before the members, so the message is built from file and reason
// before either is moved from.
GameFileError::GameFileError(std::string file, size_t offset, std::string reason)
    : std::runtime_error(file + ": at byte " + std::to_string(offset) + ": " + reason),
      file_(std::move(file)), offset_(offset), reason_(std::move(reason)) {}

uint8_t ByteReader::byte() {
  if (at_ >= end_) fail("the data ends early");
  return static_cast<uint8_t>(file_[at_++]);
}

// Starts again from the number's first byte, since varint() moves nothing before handing over.
// Each byte adds seven bits: 0x81 0x80 0x00 gives 1, then 128, then 16384. Faults are reported at
// the number's first byte.
uint32_t ByteReader::longVarint() {
  const size_t start = at_;
  uint32_t value = 0;
  for (int count = 1;; ++count) {
    if (at_ >= end_) failAt(start, "a number runs past the end of its data");
    const uint8_t b = static_cast<uint8_t>(file_[at_++]);
    value = (value << 7) | (b & 0x7Fu);
    if ((b & 0x80) == 0) {
      // Five bytes carry 4 + 4 * 7 = 32 bits only when the first holds at most the top 4.
      if (count == 5 && static_cast<uint8_t>(file_[start]) > 0x8F) failAt(start, "a number larger than 32 bits");
      return value;
    }
    if (count == 5) failAt(start, "a number longer than 5 bytes");
  }
}

// Accepts the same numbers as varint(). On failure value is left untouched too, because the result
// is gathered in read first.
bool ByteReader::tryVarint(uint32_t& value) {
  const size_t start = at_;
  uint32_t read = 0;
  for (int count = 1; count <= 5 && at_ < end_; ++count) {
    const uint8_t b = static_cast<uint8_t>(file_[at_++]);
    read = (read << 7) | (b & 0x7Fu);
    if ((b & 0x80) != 0) continue;
    if (count == 5 && static_cast<uint8_t>(file_[start]) > 0x8F) break;
    value = read;
    return true;
  }
  at_ = start;
  return false;
}

// The reader is taken by value, so the caller's position does not move.
bool holdsChunkList(ByteReader payload) {
  while (!payload.atEnd()) {
    uint32_t id = 0, length = 0;
    if (!payload.tryVarint(id)) return false;
    // Bytes after the closing 0 do not matter here, as forEachChunk also stops there without
    // looking at them.
    if (id == 0) return true;
    // Checking the length first keeps take() from throwing.
    if (!payload.tryVarint(length) || length > payload.remaining()) return false;
    payload.take(length);
  }
  return false;  // no closing 0
}

// bytes() calls this before moving, so the offset reported is where the text would start, after
// its length.
void ByteReader::textPastEnd(size_t count) const {
  fail("a text of " + std::to_string(count) + " bytes runs past the end of its data (" + std::to_string(end_ - at_) +
       " remain)");
}

void expectHeader(ByteReader& reader, std::string_view kind) {
  const size_t start = reader.offset();
  std::string_view header;
  try {
    header = reader.string();
  } catch (const FormatError&) {
    // A header that cannot be read, as in an empty file, is reported like a wrong one, at the
    // position where the header starts.
    reader.failAt(start, "not a game file of this kind (expected the header " + std::string(kind) + ")");
  }
  if (header != kind) reader.failAt(start, "not a game file of this kind (expected the header " + std::string(kind) + ")");
}

}  // namespace vesk::gamefiles
