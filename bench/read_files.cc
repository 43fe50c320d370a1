// The floor for the commands that read a whole game: every file of a folder read to its end, in
// one process, with the same calls vesk-sim's reader makes (fopen, fread into a buffer of the
// file's size). Prints the bytes read, so that nothing is optimised away.
//   read_files DIR
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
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
    struct stat about {};
    if (stat(path.c_str(), &about) != 0 || !S_ISREG(about.st_mode)) continue;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return 1;
    bytes.resize(static_cast<size_t>(about.st_size));
    const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    total += got;
    for (size_t i = 0; i < got; i += 4096) sum += static_cast<unsigned char>(bytes[i]);
  }
  std::printf("%llu bytes (%llu)\n", total, sum);
  return 0;
}
