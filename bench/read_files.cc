// The floor for the commands that read a whole game: every file of a folder read to its end, in
// one process, with the fewest calls that do it and the ones vesk-sim's reader makes: open, fstat
// through the handle, one read into a buffer of the file's size, close; its heap set up as
// vesk-sim's is, so that the buffer's first touch costs both the same. Prints the bytes read, so
// that nothing is optimised away.
//   read_files DIR
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/heap.h"

int main(int argc, char** argv) {
  vesk::platform::prepareHeap();
  if (argc != 2) {
    std::fprintf(stderr, "usage: read_files DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) return 1;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(listing)) names.emplace_back(entry->d_name);
  closedir(listing);
  unsigned long long total = 0, sum = 0;
  std::string bytes;
  for (const std::string& name : names) {
    const std::string path = dir + "/" + name;
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return 1;
    struct stat about {};
    if (fstat(file, &about) != 0 || !S_ISREG(about.st_mode)) {
      close(file);
      continue;
    }
    bytes.resize(static_cast<size_t>(about.st_size));
    const ssize_t got = bytes.empty() ? 0 : read(file, bytes.data(), bytes.size());
    close(file);
    if (got < 0) return 1;
    total += static_cast<unsigned long long>(got);
    for (size_t i = 0; i < static_cast<size_t>(got); i += 4096) sum += static_cast<unsigned char>(bytes[i]);
  }
  std::printf("%llu bytes (%llu)\n", total, sum);
  return 0;
}
