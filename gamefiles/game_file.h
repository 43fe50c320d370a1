// Reading one game file's bytes, bounded, with errors that name the file.
#pragma once

#include <string>

#include "gamefiles/chunk_reader.h"

namespace vesk::gamefiles {

// The largest game file read: the editor's files are far smaller.
inline constexpr size_t kMaxGameFileBytes = 256u << 20;

// The whole file at `path`. Throws GameFileError when it cannot be opened or read, is not a
// regular file, or is larger than kMaxGameFileBytes.
std::string readFileBytes(const std::string& path);

// Runs `parse` and turns a FormatError it throws into a GameFileError naming `path`.
template <typename Parse>
auto withFileName(const std::string& path, Parse parse) -> decltype(parse()) {
  try {
    return parse();
  } catch (const FormatError& e) {
    throw GameFileError(path, e.offset, e.reason);
  }
}

}  // namespace vesk::gamefiles
