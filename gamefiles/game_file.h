// Reading one game file's bytes, bounded, with errors that name the file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gamefiles/chunk_reader.h"
#include "gamefiles/command_list.h"

namespace vesk::gamefiles {

// The largest game file read: the editor's files are far smaller.
inline constexpr size_t kMaxGameFileBytes = 256u << 20;

// The whole file at `path`. Throws GameFileError when it cannot be opened or read, is not a
// regular file, or is larger than kMaxGameFileBytes.
std::string readFileBytes(const std::string& path);
// The same into `bytes`, whose room is used again: a walk over many files allocates little, and the
// room ends the size of the largest file read into it.
void readFileInto(const std::string& path, std::string& bytes);
#ifndef _WIN32
// The same from `handle` (openAhead's of `path`), which it closes.
void readOpenedFileInto(const std::string& path, int handle, std::string& bytes);
#endif

// Runs `parse` and turns a FormatError it throws into a GameFileError naming `path`.
template <typename Parse>
auto withFileName(const std::string& path, Parse parse) -> decltype(parse()) {
  try {
    return parse();
  } catch (const FormatError& e) {
    throw GameFileError(path, e.offset, e.reason);
  }
}

// The record with `id` among records kept in file order, or null.
// Files keep their records by rising ID, so a binary search finds one at once; a file whose IDs
// do not rise (a third-party writer's) is searched whole before "none" is answered.
template <typename Record>
const Record* findById(const std::vector<Record>& records, int32_t id) {
  auto found = std::lower_bound(records.begin(), records.end(), id,
                                [](const Record& record, int32_t wanted) { return record.id < wanted; });
  if (found != records.end() && found->id == id) return &*found;
  for (const Record& record : records) {
    if (record.id == id) return &record;
  }
  return nullptr;
}

// The script stored at `span` of a file's bytes; a malformed one throws GameFileError naming `path`.
inline CommandList decodeIn(const std::string& path, std::string_view bytes, Span span) {
  return withFileName(path, [&] { return decodeCommandList(bytes, span); });
}

}  // namespace vesk::gamefiles
