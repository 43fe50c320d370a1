// Bounded whole-file reads.
#include "gamefiles/game_file.h"

#include <cstring>

#include "gamefiles/file_access.h"

namespace vesk::gamefiles {

// Turns the result of a whole-file read into either filled bytes or a thrown GameFileError. Reads
// by path and from an opened handle go through the same check, which returns only for kRead, so a
// caller that gets control back has the whole contents.
std::string readFileBytes(const std::string& path) {
  std::string bytes;
  readFileInto(path, bytes);
  return bytes;
}

namespace {
void refuseUnlessRead(const std::string& path, const WholeFileRead& read) {
  using Result = WholeFileRead::Result;
  switch (read.result) {
    case Result::kRead: return;
    case Result::kCannotOpen: throw GameFileError(path, 0, std::strerror(read.error));
    case Result::kNotRegular: throw GameFileError(path, 0, "not a regular file");
    case Result::kTooLarge:
      throw GameFileError(path, 0, "larger than any game file (" + std::to_string(kMaxGameFileBytes >> 20) + " MiB)");
    case Result::kCutShort: break;
  }
  // For a file cut short, `size` is the number of bytes received, so the error's offset is where
  // reading stopped.
  throw GameFileError(path, static_cast<size_t>(read.size), "the file could not be read to its end");
}
}  // namespace

void readFileInto(const std::string& path, std::string& bytes) {
  refuseUnlessRead(path, readWholeFile(path, bytes, kMaxGameFileBytes));
}

#ifndef _WIN32
void readOpenedFileInto(const std::string& path, int handle, std::string& bytes) {
  refuseUnlessRead(path, readWholeOpened(handle, bytes, kMaxGameFileBytes));
}
#endif

}  // namespace vesk::gamefiles
