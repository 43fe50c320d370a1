// Bounded whole-file reads.
#include "gamefiles/game_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "gamefiles/file_access.h"

namespace vesk::gamefiles {

std::string readFileBytes(const std::string& path) {
  std::string bytes;
  readFileInto(path, bytes);
  return bytes;
}

void readFileInto(const std::string& path, std::string& bytes) {
  const PathInfo info = pathInfo(path);
  if (!info.exists) throw GameFileError(path, 0, std::strerror(info.error));
  if (!info.regular) throw GameFileError(path, 0, "not a regular file");
  if (info.size > kMaxGameFileBytes) {
    throw GameFileError(path, 0, "larger than any game file (" + std::to_string(kMaxGameFileBytes >> 20) + " MiB)");
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openForReading(path), &std::fclose);
  if (!file) throw GameFileError(path, 0, std::strerror(errno));
  bytes.resize(static_cast<size_t>(info.size));
  const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (got != bytes.size()) throw GameFileError(path, got, "the file could not be read to its end");
}

}  // namespace vesk::gamefiles
