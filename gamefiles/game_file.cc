// Bounded whole-file reads.
#include "gamefiles/game_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace vesk::gamefiles {

std::string readFileBytes(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) throw GameFileError(path, 0, std::strerror(errno));
  if (!S_ISREG(info.st_mode)) throw GameFileError(path, 0, "not a regular file");
  if (static_cast<unsigned long long>(info.st_size) > kMaxGameFileBytes) {
    throw GameFileError(path, 0, "larger than any game file (" + std::to_string(kMaxGameFileBytes >> 20) + " MiB)");
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw GameFileError(path, 0, std::strerror(errno));
  std::string bytes(static_cast<size_t>(info.st_size), '\0');
  const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (got != bytes.size()) throw GameFileError(path, got, "the file could not be read to its end");
  return bytes;
}

}  // namespace vesk::gamefiles
