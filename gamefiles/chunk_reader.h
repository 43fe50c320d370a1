// Reading the editor's chunk format from untrusted bytes: varints, strings, chunk lists and record
// lists, each checked against the end of the bytes it may use, so that no malformed file reads past
// its end, loops for ever or makes an allocation larger than the file itself.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vesk::gamefiles {

// A malformed file: what is wrong, and the byte offset in the file where it was found.
struct FormatError {
  size_t offset;
  std::string reason;
};

// A game file that cannot be used: its path, the byte offset and the reason (offset 0 and no
// format fault for a file that cannot be opened).
class GameFileError : public std::runtime_error {
 public:
  GameFileError(std::string file, size_t offset, std::string reason);
  const std::string& file() const { return file_; }
  size_t offset() const { return offset_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  size_t offset_;
  std::string reason_;
};

// A place in a file's bytes: a chunk's payload, kept to decode later.
struct Span {
  size_t offset = 0;
  size_t length = 0;
};

// A cursor over bytes[begin, end) of one file. Every read throws FormatError at the offset of the
// fault instead of passing `end`.
class ByteReader {
 public:
  // A range past the file's end is cut at it: no read leaves the file.
  ByteReader(std::string_view file, size_t begin, size_t end)
      : file_(file), at_(std::min(begin, file.size())), end_(std::max(at_, std::min(end, file.size()))) {}
  explicit ByteReader(std::string_view file) : ByteReader(file, 0, file.size()) {}

  bool atEnd() const { return at_ >= end_; }
  size_t offset() const { return at_; }
  size_t remaining() const { return end_ - at_; }

  uint8_t byte();
  // Big-endian base-128, at most 5 bytes, the first of 5 holding no more than the top 4 bits.
  uint32_t varint() {
    // Most numbers in a game file are one byte, and IDs of switches and variables two: those
    // cases stay inline.
    if (at_ < end_) {
      const auto first = static_cast<uint8_t>(file_[at_]);
      if (first < 0x80) {
        ++at_;
        return first;
      }
      if (end_ - at_ >= 2 && static_cast<uint8_t>(file_[at_ + 1]) < 0x80) {
        const auto second = static_cast<uint8_t>(file_[at_ + 1]);
        at_ += 2;
        return (uint32_t{first} & 0x7Fu) << 7 | second;
      }
    }
    return longVarint();
  }
  int32_t signedVarint() { return static_cast<int32_t>(varint()); }
  // The same without throwing: false, and the reader left where it was, for a malformed number.
  bool tryVarint(uint32_t& value);
  std::string_view bytes(size_t count) {
    if (count > end_ - at_) textPastEnd(count);
    const std::string_view out(file_.data() + at_, count);
    at_ += count;
    return out;
  }
  // A varint length, then that many bytes.
  std::string_view string() { return bytes(varint()); }
  // What is left as one number, without moving (an int chunk's payload; empty is 0). Read from a
  // reader made field by field: a reader copied whole was loaded in wider pieces than the stores
  // that had just made it, and each load waited for them (a quarter of a map's parse).
  int32_t wholeInt() const {
    ByteReader rest(file_, at_, end_);
    if (rest.atEnd()) return 0;
    const int32_t value = rest.signedVarint();
    if (!rest.atEnd()) rest.fail("a number chunk holds more than one number");
    return value;
  }
  // The next `length` bytes as a reader of their own; this one moves past them. Inline: a map's
  // parse takes one for each of its thousand chunks.
  ByteReader take(size_t length) {
    if (length > end_ - at_) fail("the data ends early");
    ByteReader part(file_, at_, at_ + length);
    at_ += length;
    return part;
  }
  Span span() const { return Span{at_, end_ - at_}; }

  [[noreturn]] void fail(const std::string& reason) const { throw FormatError{at_, reason}; }
  [[noreturn]] void failAt(size_t offset, const std::string& reason) const { throw FormatError{offset, reason}; }

 private:
  uint32_t longVarint();
  [[noreturn]] void textPastEnd(size_t count) const;

  std::string_view file_;
  size_t at_, end_;
};

// Reads the string that opens every game file and checks it names the expected kind.
void expectHeader(ByteReader& reader, std::string_view kind);

// Chunks back to back: calls each(id, payload) for each. `terminated` lists end with a 0 byte
// (and `reader` is left after it); the others run to the reader's end.
template <typename Each>
void forEachChunk(ByteReader& reader, bool terminated, Each each) {
  for (;;) {
    if (reader.atEnd()) {
      if (terminated) reader.fail("the chunk list ends without its closing 0");
      return;
    }
    const size_t start = reader.offset();
    const uint32_t id = reader.varint();
    if (id == 0 && terminated) return;
    const uint32_t length = reader.varint();
    if (length > reader.remaining()) {
      reader.failAt(start, "chunk " + std::to_string(id) + " claims " + std::to_string(length) + " bytes, but " +
                               std::to_string(reader.remaining()) + " remain");
    }
    ByteReader payload = reader.take(length);
    each(id, payload);
  }
}

// Whether `payload` reads as a 0-terminated chunk list, as forEachChunk(payload, true, ...) would
// read it without throwing: for telling, at no cost of an exception, a nested list from a value.
bool holdsChunkList(ByteReader payload);

// A record list at the reader's position: a count, then each record's ID and its 0-terminated
// chunk list. Calls each(id, reader) with the reader at the record's chunk list, which `each` must
// read to its end (forEachChunk with terminated = true); leaves the reader after the last record.
template <typename Each>
void readRecords(ByteReader& reader, Each each) {
  const size_t start = reader.offset();
  const uint32_t count = reader.varint();
  // Every record takes at least two bytes (its ID and the closing 0).
  if (count > reader.remaining() / 2) {
    reader.failAt(start, "a list of " + std::to_string(count) + " records cannot fit in " +
                             std::to_string(reader.remaining()) + " bytes");
  }
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t id = reader.signedVarint();
    each(id, reader);
  }
}

// A chunk whose payload is a record list, which the records must fill exactly; an empty payload
// holds none.
template <typename Each>
void forEachRecord(ByteReader payload, Each each) {
  if (payload.atEnd()) return;
  readRecords(payload, each);
  if (!payload.atEnd()) payload.fail(std::to_string(payload.remaining()) + " bytes follow the last record");
}

// The `each` for readRecords or forEachRecord that makes every record a T (which has an `id`):
// the record's ID, then each of its chunks handed to setField(item, chunkId, payload); the item
// is appended to `into`.
template <typename T, typename SetField>
auto appendingTo(std::vector<T>& into, SetField setField) {
  // Filled where it stays: a record built aside was moved in through loads wider than the stores
  // that had just made it, and waited for them. One that fails is not kept.
  return [&into, setField](int32_t id, ByteReader& record) {
    T& item = into.emplace_back();
    item.id = id;
    try {
      forEachChunk(record, true, [&](uint32_t chunk, ByteReader& value) { setField(item, chunk, value); });
    } catch (...) {
      into.pop_back();
      throw;
    }
  };
}

// An int chunk: one varint filling the payload; an empty payload is 0.
inline int32_t intValue(const ByteReader& payload) { return payload.wholeInt(); }
inline bool boolValue(const ByteReader& payload) { return intValue(payload) != 0; }
inline std::string textValue(ByteReader payload) { return std::string(payload.bytes(payload.remaining())); }

}  // namespace vesk::gamefiles
