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

// What readWholeFile found.
struct WholeFileRead {
  enum class Result { kRead, kCannotOpen, kNotRegular, kTooLarge, kCutShort };
  Result result = Result::kRead;
  int error = 0;      // errno, where it could not be opened
  uint64_t size = 0;  // the file's size where it is too large; the bytes it gave where it was cut short
};
// Reads the regular file at `path` whole into `bytes`, whose room is used again, unless it is
// larger than `maxBytes`. The file is opened once and examined through its handle, so the file
// read is the one examined, and in as few calls as the system allows: a game is hundreds of small
// files, and the calls around each one cost as much as its bytes. Whatever is not a regular file
// (a folder, a pipe, a device) is refused without being read or waited on; `bytes` is then left
// in any state.
WholeFileRead readWholeFile(const std::string& path, std::string& bytes, uint64_t maxBytes);

#ifndef _WIN32
// readWholeFile in two steps, so that a file can be opened ahead of its reading (opening is a
// third of what reading a small file costs). openAhead gives the system's handle, or -1 where it
// cannot open the file (readWholeFile by its path then says why). readWholeOpened reads as
// readWholeFile does and closes the handle; closeOpened closes one never read.
int openAhead(const std::string& path);
WholeFileRead readWholeOpened(int handle, std::string& bytes, uint64_t maxBytes);
void closeOpened(int handle);
#endif

// The names in a folder ("." and ".." included as the system gives them). Returns false, with
// the reason, when it cannot be listed.
bool listFolder(const std::string& path, std::vector<std::string>& names, std::string& why);

// The folders in a folder, "." and ".." left out, each known by what the listing says of it where
// it says (a folder of hundreds of files is not examined name by name); a link, or a name the
// listing leaves unknown, is examined, so that a link to a folder counts as one. Returns false, with
// the reason, when it cannot be listed.
bool listSubfolders(const std::string& path, std::vector<std::string>& names, std::string& why);

// `name` in the folder `dir`: "dir/name" ("name" alone for an empty `dir`).
std::string joinPath(const std::string& dir, const std::string& name);

#ifdef _WIN32
std::wstring widePath(const std::string& utf8);
std::string utf8Path(const std::wstring& wide);
#endif

}  // namespace vesk::gamefiles
