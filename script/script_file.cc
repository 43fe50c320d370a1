// Script reading to end of file, with the refusals a CI run must not mistake for a pass.
#include "script/script_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "gamefiles/file_access.h"

namespace vesk::sim {

std::optional<std::string> readScriptFile(const std::string& path, std::string& text) {
  std::FILE* in = path == "-" ? stdin : gamefiles::openForReading(path);
  if (in == nullptr) return std::string("cannot read it: ") + std::strerror(errno);
  struct stat about {};
  if (fstat(fileno(in), &about) == 0 && S_ISDIR(about.st_mode)) {
    if (in != stdin) std::fclose(in);
    return std::string("it is a directory, not a script");
  }
  std::optional<std::string> problem;
  char buffer[1 << 16];
  text.clear();
  // A regular file's size is only a hint for the room to reserve (the file may still grow or
  // shrink): the text is read to end of file all the same, but without growing it twice over.
  if (S_ISREG(about.st_mode) && about.st_size > 0) {
    text.reserve(std::min(static_cast<size_t>(about.st_size), kMaxScriptBytes) + 1);
  }
  for (;;) {
    const size_t got = std::fread(buffer, 1, sizeof buffer, in);
    // A NUL byte says at once that this is no text: /dev/zero is not read for 64 MiB.
    if (const void* nul = std::memchr(buffer, '\0', got)) {
      problem = "it is not a text: a NUL byte at offset " +
                std::to_string(text.size() + static_cast<size_t>(static_cast<const char*>(nul) - buffer));
      break;
    }
    if (text.size() + got > kMaxScriptBytes) {
      problem = "it is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB, more than any script";
      break;
    }
    text.append(buffer, got);
    if (got < sizeof buffer) {
      if (std::ferror(in)) problem = std::string("reading it failed: ") + std::strerror(errno);
      break;
    }
  }
  if (in != stdin) std::fclose(in);
  return problem;
}

}  // namespace vesk::sim
