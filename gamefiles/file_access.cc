// Opening, examining and listing files by UTF-8 paths.
#include "gamefiles/file_access.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vesk::gamefiles {

namespace {
// `bytes` made `size` bytes long for a file's contents (what it held is not kept). Grown into room
// of that size, where a string's own growth would take up to twice the room it had: a room used
// again for file after file ends the size of the largest, not nearly twice that.
void sizeRoom(std::string& bytes, size_t size) {
  // With room for 1000 bytes and a size of 1100, a new string is reserved for 1100 and swapped in,
  // and the old room is freed with `room` at the end of the block. The old contents are not copied
  // over.
  if (size > bytes.capacity()) {
    std::string room;
    room.reserve(size);
    bytes.swap(room);
  }
  // The room is large enough by now, so this does not allocate. Bytes added past the old length
  // are zeroed until the read fills them.
  bytes.resize(size);
}
}  // namespace

#ifdef _WIN32
std::wstring widePath(const std::string& utf8) {
  if (utf8.empty()) return {};
  // The first call has no buffer and only returns the length needed; the second one writes. The
  // byte count is passed explicitly, so no terminator is counted in the result. The call fails for
  // a count of 0, hence the early return for an empty path.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), length);
  return out;
}

std::string utf8Path(const std::wstring& wide) {
  if (wide.empty()) return {};
  // Measures first and writes second, as widePath does. The last two arguments have to be null for
  // CP_UTF8, or the call fails.
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), length, nullptr, nullptr);
  }
  return out;
}

namespace {
// Binary mode keeps line ends untranslated, so the bytes read can match the size that readNative
// compares them with.
std::FILE* openNative(const std::string& path) { return _wfopen(widePath(path).c_str(), L"rb"); }

PathInfo infoNative(const std::string& path) {
  PathInfo info;
  struct _stat64 about {};
  // On failure only `error` is set; the flags stay false and the size 0.
  if (_wstat64(widePath(path).c_str(), &about) != 0) {
    info.error = errno;
    return info;
  }
  info.exists = true;
  info.regular = (about.st_mode & _S_IFMT) == _S_IFREG;
  info.directory = (about.st_mode & _S_IFMT) == _S_IFDIR;
  info.size = static_cast<uint64_t>(about.st_size);
  return info;
}

// Calls each(entry) for every entry of the folder at `path`; false, with the reason, when it
// cannot be listed.
template <typename Each>
bool forEachEntry(const std::string& path, std::string& why, Each each) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((widePath(path) + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    why = GetLastError() == ERROR_PATH_NOT_FOUND || GetLastError() == ERROR_FILE_NOT_FOUND ? "No such file or directory"
                                                                                         : "it cannot be listed";
    return false;
  }
  // FindFirstFileW has already filled in the first entry, so `each` runs before the next one is
  // asked for.
  do {
    each(found);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

bool listNative(const std::string& path, std::vector<std::string>& names, std::string& why) {
  return forEachEntry(path, why, [&](const WIN32_FIND_DATAW& found) { names.push_back(utf8Path(found.cFileName)); });
}

bool listFoldersNative(const std::string& path, std::vector<std::string>& names, std::string& why) {
  return forEachEntry(path, why, [&](const WIN32_FIND_DATAW& found) {
    const std::wstring name = found.cFileName;
    // Every folder lists itself and its parent under these two names, so they are left out of its
    // subfolders.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && name != L"." && name != L"..") {
      names.push_back(utf8Path(name));
    }
  });
}
WholeFileRead readNative(const std::string& path, std::string& bytes, uint64_t maxBytes) {
  const PathInfo info = infoNative(path);
  if (!info.exists) return WholeFileRead{WholeFileRead::Result::kCannotOpen, info.error, 0};
  if (!info.regular) return WholeFileRead{WholeFileRead::Result::kNotRegular, 0, 0};
  // Tested before the room is made, so a file over the limit costs no memory.
  if (info.size > maxBytes) return WholeFileRead{WholeFileRead::Result::kTooLarge, 0, info.size};
  // The pointer closes the file on every return below.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openNative(path), &std::fclose);
  if (!file) return WholeFileRead{WholeFileRead::Result::kCannotOpen, errno, 0};
  sizeRoom(bytes, static_cast<size_t>(info.size));
  // An empty file is not read at all: 0 bytes got equals a size of 0, and the result is kRead.
  const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (got != bytes.size()) return WholeFileRead{WholeFileRead::Result::kCutShort, 0, got};
  return WholeFileRead{};
}
}  // namespace
#else
namespace {
std::FILE* openNative(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

PathInfo infoNative(const std::string& path) {
  PathInfo info;
  struct stat about {};
  // stat follows links, so a link to a folder is reported as a folder and a broken link as an
  // error.
  if (stat(path.c_str(), &about) != 0) {
    info.error = errno;
    return info;
  }
  info.exists = true;
  info.regular = S_ISREG(about.st_mode);
  info.directory = S_ISDIR(about.st_mode);
  info.size = static_cast<uint64_t>(about.st_size);
  return info;
}

// Calls each(listing, entry) for every entry of the folder at `path`; false, with the reason, when
// it cannot be listed or its listing ends early (a folder read in part is no answer).
template <typename Each>
bool forEachEntry(const std::string& path, std::string& why, Each each) {
  std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(path.c_str()), &closedir);
  if (!listing) {
    why = std::strerror(errno);
    return false;
  }
  // readdir returns null both at the end of the listing and on an error, and only errno tells them
  // apart, so it must be 0 before each call.
  errno = 0;
  while (const dirent* entry = readdir(listing.get())) {
    each(listing.get(), *entry);
    errno = 0;  // what `each` met is not the listing's end
  }
  // The entries met before the error have already gone to `each`, so a caller's list may hold some
  // names although false is returned.
  if (errno != 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

bool listNative(const std::string& path, std::vector<std::string>& names, std::string& why) {
  // The name is copied, as the next readdir may overwrite the entry.
  return forEachEntry(path, why, [&](DIR*, const dirent& entry) { names.emplace_back(entry.d_name); });
}

bool listFoldersNative(const std::string& path, std::vector<std::string>& names, std::string& why) {
  return forEachEntry(path, why, [&](DIR* listing, const dirent& entry) {
    const std::string_view name = entry.d_name;
    if (name == "." || name == "..") return;
    bool folder = entry.d_type == DT_DIR;
    if (entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN) {
      struct stat about {};
      // The name is looked up relative to the open folder, so no path has to be joined. The flag 0
      // follows links: a link to a folder counts, while a broken one fails here and is left out.
      folder = fstatat(dirfd(listing), entry.d_name, &about, 0) == 0 && S_ISDIR(about.st_mode);
    }
    if (folder) names.emplace_back(name);
  });
}

// Not blocking, so that opening a pipe does not wait for a writer before it is refused.
int openNonBlocking(const std::string& path) { return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); }

WholeFileRead readOpenedNative(int fd, std::string& bytes, uint64_t maxBytes) {
  // This function owns `fd` from the start and closes it on every return, refusals included. The
  // returned value is built before the destructor runs, so close cannot change the errno stored in
  // it.
  const struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  struct stat about {};
  if (fstat(fd, &about) != 0) return WholeFileRead{WholeFileRead::Result::kCannotOpen, errno, 0};
  // Refused before any read, since `fd` may be a pipe or a device.
  if (!S_ISREG(about.st_mode)) return WholeFileRead{WholeFileRead::Result::kNotRegular, 0, 0};
  const uint64_t size = static_cast<uint64_t>(about.st_size);
  if (size > maxBytes) return WholeFileRead{WholeFileRead::Result::kTooLarge, 0, size};
  sizeRoom(bytes, static_cast<size_t>(size));
  size_t got = 0;
  // One read may give less than was asked for: of 5000 bytes the first may bring 4096, and the
  // next then asks for 904 at offset 4096. An empty file skips the loop and counts as read.
  while (got < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      // Reached when the file ends before the size fstat gave, or on an error other than EINTR. An
      // interrupted read goes round the loop again with `got` unchanged.
      return WholeFileRead{WholeFileRead::Result::kCutShort, 0, got};
    }
  }
  return WholeFileRead{};
}

WholeFileRead readNative(const std::string& path, std::string& bytes, uint64_t maxBytes) {
  const int fd = openNonBlocking(path);
  if (fd < 0) return WholeFileRead{WholeFileRead::Result::kCannotOpen, errno, 0};
  return readOpenedNative(fd, bytes, maxBytes);
}
}  // namespace
#endif

// A path holding a NUL byte names no file: the system would read it cut short.
namespace {
bool holdsNul(const std::string& path) { return path.find('\0') != std::string::npos; }
}  // namespace

bool listSubfolders(const std::string& path, std::vector<std::string>& names, std::string& why) {
  if (!holdsNul(path)) return listFoldersNative(path, names, why);
  why = std::strerror(EINVAL);
  return false;
}

std::string joinPath(const std::string& dir, const std::string& name) {
  // "games" and "games/" both give "games/a" for the name "a".
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::FILE* openForReading(const std::string& path) {
  if (holdsNul(path)) {
    // No system call is made for such a path, so errno is set by hand for the caller to read as
    // after a failed fopen.
    errno = EINVAL;
    return nullptr;
  }
  return openNative(path);
}

PathInfo pathInfo(const std::string& path) {
  if (!holdsNul(path)) return infoNative(path);
  PathInfo info;
  info.error = EINVAL;
  return info;
}

WholeFileRead readWholeFile(const std::string& path, std::string& bytes, uint64_t maxBytes) {
  if (!holdsNul(path)) return readNative(path, bytes, maxBytes);
  // `bytes` is left untouched in this case.
  return WholeFileRead{WholeFileRead::Result::kCannotOpen, EINVAL, 0};
}

#ifndef _WIN32
int openAhead(const std::string& path) { return holdsNul(path) ? -1 : openNonBlocking(path); }
WholeFileRead readWholeOpened(int handle, std::string& bytes, uint64_t maxBytes) {
  // The handle is closed whatever the result, so closeOpened must not follow: by then the number
  // may belong to another open file.
  return readOpenedNative(handle, bytes, maxBytes);
}
void closeOpened(int handle) { close(handle); }
#endif

bool listFolder(const std::string& path, std::vector<std::string>& names, std::string& why) {
  if (!holdsNul(path)) return listNative(path, names, why);
  why = std::strerror(EINVAL);
  return false;
}

}  // namespace vesk::gamefiles
