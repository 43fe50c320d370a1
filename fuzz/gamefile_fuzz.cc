// Fuzzes one kind of game file reader (chosen when built: VESK_GAME_FILE_KIND 0 database, 1 map
// tree, 2 map, 3 save): any bytes are either read, every script in them decoded and listed in its
// readable form, or refused with a GameFileError at an offset inside the file; nothing else
// escapes, and nothing is read past the end (the sanitizers watch the exact-size copy).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "gamefiles/database.h"
#include "gamefiles/map_tree.h"
#include "gamefiles/map_unit.h"
#include "gamefiles/save_data.h"
#include "readable/listing.h"

namespace {
void check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

// The game's bytes as they are: the listing's own escaping is what is fuzzed.
class RawText final : public vesk::readable::TextDecoder {
 public:
  std::string toUtf8(std::string_view bytes) const override { return std::string(bytes); }
};

// Takes every listed line, and checks that none could break a listing's line structure.
class Lines final : public vesk::readable::ListingSink {
 public:
  void list(const vesk::readable::ListPlace&, std::string_view header) override { lineOnly(header); }
  void line(const vesk::readable::ListPlace&, const vesk::gamefiles::CommandList&, size_t, std::string_view text) override {
    lineOnly(text);
  }
  void entry(std::string_view, int32_t, std::string_view name, int32_t) override { lineOnly(name); }

 private:
  static void lineOnly(std::string_view text) {
    check(text.find('\n') == std::string_view::npos && text.find('\r') == std::string_view::npos,
          "a listed line holds no line break");
  }
};

void read(std::string bytes) {
  using namespace vesk::gamefiles;
  const RawText raw;
  Lines lines;
  switch (VESK_GAME_FILE_KIND) {
    case 0: {
      const Database db = parseDatabase("f", std::move(bytes));
      vesk::readable::FileNames names(&db, nullptr, raw);
      vesk::readable::listCommonEvents(db, std::nullopt, names, lines);
      vesk::readable::listDatabaseNames(db, names, lines);
      break;
    }
    case 1: parseMapTree("f", bytes); break;
    case 2: {
      const MapUnit map = parseMapUnit("f", std::move(bytes));
      vesk::readable::FileNames names(nullptr, nullptr, raw);
      vesk::readable::listMap(7, map, std::nullopt, std::nullopt, true, names, lines);
      break;
    }
    default: parseSaveData("f", bytes); break;
  }
}

// The quick test of a nested chunk list says yes exactly when reading it as one would not throw.
void chunkListTest(const std::string& bytes) {
  using namespace vesk::gamefiles;
  bool reads = true;
  try {
    ByteReader reader(bytes);
    forEachChunk(reader, true, [](uint32_t, ByteReader&) {});
  } catch (const FormatError&) {
    reads = false;
  }
  check(holdsChunkList(ByteReader(bytes)) == reads, "holdsChunkList agrees with reading the chunk list");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;  // a bound on the work one input can ask for
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  chunkListTest(bytes);
  try {
    read(bytes);
  } catch (const vesk::gamefiles::GameFileError& e) {
    check(e.offset() <= size, "an error offset lies inside the file");
    check(e.file() == "f", "an error names its file");
  }
  return 0;
}
