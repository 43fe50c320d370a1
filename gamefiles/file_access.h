// Files by their UTF-8 paths on every platform: on Windows through the wide-character calls, so
// that a game folder or a script with any name opens.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vesk::gamefiles {

// Every call refuses a path holding a NUL byte (EINVAL): the system would read it cut short.
// fopen in binary mode; null with errno set when it cannot be opened.
std::FILE* openForReading(const std::string& path);

struct PathInfo {
  bool exists = false, regular = false, directory = false;
  uint64_t size = 0;
  int error = 0;  // errno when it does not exist or cannot be examined
};
PathInfo pathInfo(const std::string& path);

// The names in a folder ("." and ".." included as the system gives them). Returns false, with
// the reason, when it cannot be listed.
bool listFolder(const std::string& path, std::vector<std::string>& names, std::string& why);

// `name` in the folder `dir`: "dir/name" ("name" alone for an empty `dir`).
std::string joinPath(const std::string& dir, const std::string& name);

#ifdef _WIN32
std::wstring widePath(const std::string& utf8);
std::string utf8Path(const std::wstring& wide);
#endif

}  // namespace vesk::gamefiles
