// Fuzzes one kind of game file reader (chosen when built: VESK_GAME_FILE_KIND 0 database, 1 map
// tree, 2 map, 3 save): any bytes are either read, every script in them decoded, or refused with a
// GameFileError at an offset inside the file; nothing else escapes, and nothing is read past the
// end (the sanitizers watch the exact-size copy).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "gamefiles/database.h"
#include "gamefiles/map_tree.h"
#include "gamefiles/map_unit.h"
#include "gamefiles/save_data.h"

namespace {
void check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

void read(std::string bytes) {
  using namespace vesk::gamefiles;
  switch (VESK_GAME_FILE_KIND) {
    case 0: {
      const Database db = parseDatabase("f", std::move(bytes));
      for (const CommonEvent& e : db.commonEvents) db.commands(e);
      break;
    }
    case 1: parseMapTree("f", bytes); break;
    case 2: {
      const MapUnit map = parseMapUnit("f", std::move(bytes));
      for (const MapEvent& e : map.events) {
        for (const EventPage& p : e.pages) map.commands(p);
      }
      break;
    }
    default: parseSaveData("f", bytes); break;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;  // a bound on the work one input can ask for
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    read(bytes);
  } catch (const vesk::gamefiles::GameFileError& e) {
    check(e.offset() <= size, "an error offset lies inside the file");
    check(e.file() == "f", "an error names its file");
  }
  return 0;
}
