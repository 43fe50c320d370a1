// Detecting a game's code page with ICU's charset detector, checked against its asset files. ICU
// is loaded when a detection first needs it, not at start: most games need none (their texts are
// ASCII, or their .ini says), loading it costs every command several milliseconds, and a system
// without it still runs vesk-sim, which then detects nothing.
#include <dlfcn.h>
#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <memory>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "catalogue/catalogue.h"
#include "codepage/choice.h"
#include "gamefiles/chunk_reader.h"
#include "gamefiles/database.h"
#include "gamefiles/file_access.h"
#include "gamefiles/game_file.h"
#include "gamefiles/game_folder.h"
#include "gamefiles/map_tree.h"
#include "gamefiles/map_unit.h"
#include "platform/threads.h"

namespace vesk::codepage {

namespace {

using gamefiles::ByteReader;

constexpr uint32_t kTerms = 0x15, kSystem = 0x16;
constexpr int kConfident = 50;  // of ICU's 0..100

#define VESK_TEXT(x) #x
#define VESK_SYMBOL(name) VESK_TEXT(name)
#define VESK_SONAME(library, version) "lib" library ".so." VESK_TEXT(version)

// The ICU functions the detection calls, from the libraries this build's headers belong to.
struct Icu {
  decltype(&ucsdet_open) detectorOpen = nullptr;
  decltype(&ucsdet_close) detectorClose = nullptr;
  decltype(&ucsdet_setText) setText = nullptr;
  decltype(&ucsdet_detectAll) detectAll = nullptr;
  decltype(&ucsdet_getName) name = nullptr;
  decltype(&ucsdet_getConfidence) confidence = nullptr;
  decltype(&ucnv_convert) convert = nullptr;
  bool loaded = false;
};

const Icu& icu() {
  static const Icu loaded = [] {
    Icu icu;
    void* uc = dlopen(VESK_SONAME("icuuc", U_ICU_VERSION_MAJOR_NUM), RTLD_NOW | RTLD_LOCAL);
    void* i18n = dlopen(VESK_SONAME("icui18n", U_ICU_VERSION_MAJOR_NUM), RTLD_NOW | RTLD_LOCAL);
    if (uc == nullptr || i18n == nullptr) return icu;
    auto find = [](void* library, const char* symbol, auto& into) {
      into = reinterpret_cast<std::remove_reference_t<decltype(into)>>(dlsym(library, symbol));
      return into != nullptr;
    };
    icu.loaded = find(i18n, VESK_SYMBOL(ucsdet_open), icu.detectorOpen) &&
                 find(i18n, VESK_SYMBOL(ucsdet_close), icu.detectorClose) &&
                 find(i18n, VESK_SYMBOL(ucsdet_setText), icu.setText) &&
                 find(i18n, VESK_SYMBOL(ucsdet_detectAll), icu.detectAll) &&
                 find(i18n, VESK_SYMBOL(ucsdet_getName), icu.name) &&
                 find(i18n, VESK_SYMBOL(ucsdet_getConfidence), icu.confidence) &&
                 find(uc, VESK_SYMBOL(ucnv_convert), icu.convert);
    return icu;
  }();
  return loaded;
}

bool nonAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// A payload that reads as a name: 1 to 255 bytes, none of them a control byte, and not exactly one
// number (a varint: bytes with the top bit set, then one without), which number chunks hold.
bool textLike(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > 255) return false;
  size_t continued = 0;
  while (continued < bytes.size() && static_cast<unsigned char>(bytes[continued]) >= 0x80) ++continued;
  if (continued + 1 == bytes.size() && bytes.size() <= 5) return false;
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

// The database's texts: `sample` takes what the author wrote (record names, the system chunk's
// texts), `all` every text-like payload of a record and of the system chunk (two levels down there,
// where music and sounds are chunk lists of their own), which holds the asset names. Scripts are
// not read as texts. The terms are left out of the sample: the editor's default battle messages
// stay there, unused, in their original code page.
void collectTexts(const std::string& bytes, std::vector<std::string>& sample, std::vector<std::string>& all) {
  ByteReader reader(bytes);
  gamefiles::expectHeader(reader, "LcfDataBase");
  auto take = [&](ByteReader value, bool forSample) {
    const std::string_view text = value.bytes(value.remaining());
    if (!textLike(text) || !nonAscii(text)) return;
    all.emplace_back(text);
    if (forSample) sample.emplace_back(text);
  };
  // A payload that parses as a chunk list is walked; any other one is a value.
  auto walkChunks = [&](ByteReader payload, bool forSample) {
    if (!gamefiles::holdsChunkList(payload)) return;
    gamefiles::forEachChunk(payload, true, [&](uint32_t, ByteReader& value) { take(value, forSample); });
  };
  gamefiles::forEachChunk(reader, false, [&](uint32_t id, ByteReader& payload) {
    if (id == kSystem || id == kTerms || id == 0x1D) {
      gamefiles::forEachChunk(payload, true, [&](uint32_t, ByteReader& value) {
        take(value, id == kSystem);
        walkChunks(value, id == kSystem);
      });
      return;
    }
    if (id == 0x1A || id == 0x1B || id == 0x1C || id == 0x1F) return;
    try {
      gamefiles::forEachRecord(payload, [&](int32_t, ByteReader& record) {
        gamefiles::forEachChunk(record, true, [&](uint32_t chunk, ByteReader& value) {
          take(value, chunk == 0x01);  // a record's name is the author's own text
        });
      });
    } catch (const gamefiles::FormatError&) {
    }
  });
}

// How much of the game's shown texts a detection reads: enough for the detector to be sure, little
// enough that a large game is not read whole for it.
constexpr size_t kEnoughText = 64 << 10;
// The texts a game shows that are the author's own: the map tree's names, the common events' and
// the maps' messages and choice options, the maps' event names. Comments are left out: they often
// hold another code page than the game's. Only texts with a byte outside ASCII count; reading
// stops at kEnoughText. Read only for a game whose database has such texts: an ASCII one is read
// no further, as before.
void collectShownTexts(gamefiles::OpenedGame& game, std::vector<std::string>& sample) {
  size_t bytes = 0;
  auto take = [&](std::string_view text) {
    if (bytes >= kEnoughText || !nonAscii(text)) return;
    sample.emplace_back(text);
    bytes += text.size() + 1;
  };
  auto takeLines = [&](const gamefiles::CommandList& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      const int32_t code = list.code(i);
      if (code == catalogue::kShowMessage || code == catalogue::kMessageLine || code == catalogue::kChoiceOption) {
        take(list.text(i));
      }
    }
  };
  try {
    const gamefiles::GameFolder& folder = game.folder();
    const gamefiles::MapTree tree = gamefiles::readMapTree(folder.mapTree());
    for (const gamefiles::MapTreeEntry& entry : tree.entries) take(entry.name);
    const gamefiles::Database& db = game.database();  // the parse lint then walks
    for (const gamefiles::CommonEvent& common : db.commonEvents) {
      try {
        takeLines(db.commands(common));
      } catch (const gamefiles::GameFileError&) {
      }
    }
    gamefiles::CommandList lines;
    for (const gamefiles::MapTreeEntry& entry : tree.entries) {
      if (bytes >= kEnoughText) break;
      if (entry.kind != 1 || !folder.hasMap(entry.id)) continue;
      try {
        const gamefiles::MapUnit map = gamefiles::readMapUnit(folder.mapPath(entry.id));
        for (const gamefiles::MapEvent& event : map.events) {
          take(event.name);
          for (const gamefiles::EventPage& page : event.pages) {
            map.commandsInto(page, lines);
            takeLines(lines);
          }
        }
      } catch (const gamefiles::GameFileError&) {
        // a map or script that cannot be read tells nothing; the command that reads it reports it
      }
    }
  } catch (const gamefiles::GameFileError&) {
  }
}

// The base names (no extension), lowered, of the files in the game folder's subfolders.
std::unordered_set<std::string> assetNames(const std::string& dir, bool& anyNonAscii) {
  std::unordered_set<std::string> found;
  std::vector<std::string> folders;
  std::string why;
  // Not each of the game folder's hundreds of names examined: the listing says which are folders.
  if (!gamefiles::listSubfolders(dir, folders, why)) return found;
  for (const std::string& folder : folders) {
    const std::string path = gamefiles::joinPath(dir, folder);
    std::vector<std::string> files;
    if (!gamefiles::listFolder(path, files, why)) continue;
    for (std::string name : files) {
      const size_t dot = name.rfind('.');
      if (dot != std::string::npos && dot > 0) name.resize(dot);
      for (char& c : name) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      anyNonAscii = anyNonAscii || nonAscii(name);
      if (found.size() < 200000) found.insert(std::move(name));
    }
  }
  return found;
}

int windowsCodepage(const char* icuName) {
  const std::string name = icuName;
  const struct {
    const char* icu;
    int codepage;
  } kNames[] = {{"Shift_JIS", 932}, {"Big5", 950}, {"GB18030", 936}, {"EUC-KR", 949},
                {"windows-1252", 1252}, {"ISO-8859-1", 1252}, {"windows-1250", 1250}, {"ISO-8859-2", 1250},
                {"windows-1251", 1251}, {"ISO-8859-5", 1251}, {"KOI8-R", 1251}, {"windows-1253", 1253},
                {"ISO-8859-7", 1253}, {"windows-1254", 1254}, {"ISO-8859-9", 1254}, {"windows-1255", 1255},
                {"ISO-8859-8", 1255}, {"ISO-8859-8-I", 1255}, {"windows-1256", 1256}, {"ISO-8859-6", 1256}};
  for (const auto& n : kNames) {
    if (name == n.icu) return n.codepage;
  }
  return 0;
}

// `bytes` in code page `codepage` as UTF-8, lowered; empty when ICU cannot convert them.
std::string decoded(int codepage, std::string_view bytes) {
  UErrorCode status = U_ZERO_ERROR;
  const std::string name = codepage == 932 ? "windows-31j" : "windows-" + std::to_string(codepage);
  std::string out(bytes.size() * 3 + 4, '\0');
  const int32_t length = icu().convert("UTF-8", name.c_str(), out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                       static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status) || length < 0) return {};
  out.resize(static_cast<size_t>(length));
  for (char& c : out) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

}  // namespace

bool canDetect() { return true; }

std::optional<Choice> detectCodepage(gamefiles::OpenedGame& game) {
  std::vector<std::string> sample, all;
  try {
    collectTexts(game.databaseBytes(), sample, all);
  } catch (const gamefiles::FormatError&) {
    return std::nullopt;
  } catch (const gamefiles::GameFileError&) {
    return std::nullopt;
  }
  if (sample.empty() && all.empty()) return std::nullopt;  // all ASCII: nothing tells one code page from another
  {
    // ICU's libraries take milliseconds to load: loaded while the shown texts are read, on a
    // thread of their own where one can be started (else when first asked for, below).
    struct Joined {
      std::thread thread;
      ~Joined() {
        if (thread.joinable()) thread.join();
      }
    } loading;
    try {
      loading.thread = std::thread([creator = platform::processorNow()] {
        platform::leaveProcessor(creator);  // else it takes turns with the texts' reading
        icu();
      });
    } catch (const std::system_error&) {
    }
    collectShownTexts(game, sample);
  }
  std::string text;
  for (const std::string& s : sample.empty() ? all : sample) text += s + "\n";
  const int strings = static_cast<int>(sample.empty() ? all.size() : sample.size());

  if (!icu().loaded) return std::nullopt;
  std::vector<std::pair<int, int>> candidates;  // code page, confidence
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCharsetDetector, void (*)(UCharsetDetector*)> detector(icu().detectorOpen(&status),
                                                                        icu().detectorClose);
  if (U_SUCCESS(status)) {
    icu().setText(detector.get(), text.data(), static_cast<int32_t>(text.size()), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = icu().detectAll(detector.get(), &count, &status);
    for (int32_t i = 0; U_SUCCESS(status) && i < count; ++i) {
      UErrorCode each = U_ZERO_ERROR;
      const int codepage = windowsCodepage(icu().name(matches[i], &each));
      const int confidence = icu().confidence(matches[i], &each);
      if (U_FAILURE(each) || codepage == 0) continue;
      bool seen = false;
      for (const auto& c : candidates) seen = seen || c.first == codepage;
      if (!seen) candidates.emplace_back(codepage, confidence);
    }
  }

  bool nonAsciiAssets = false;
  const std::unordered_set<std::string> assets = assetNames(game.dir(), nonAsciiAssets);
  if (!nonAsciiAssets) {
    if (candidates.empty() || candidates.front().second < kConfident) return std::nullopt;
    return Choice{candidates.front().first, Source::kDetected,
                  "detected from " + std::to_string(strings) + " of the game's texts, confidence " +
                      std::to_string(candidates.front().second),
                  candidates.front().second, strings};
  }
  // The assets decide: the first candidate (the detector's, then the common ones) under which a
  // text of the database names a file the game has.
  for (int common : {932, 950, 936, 949, 1250, 1251, 1252, 1253, 1254, 1255, 1256}) {
    bool seen = false;
    for (const auto& c : candidates) seen = seen || c.first == common;
    if (!seen) candidates.emplace_back(common, 0);
  }
  for (const auto& [codepage, confidence] : candidates) {
    for (const std::string& name : all) {
      const std::string utf8 = decoded(codepage, name);
      if (!utf8.empty() && assets.count(utf8) != 0) {
        return Choice{codepage, Source::kDetected, "detected: the asset '" + utf8 + "' exists under that code page",
                      confidence, strings};
      }
    }
  }
  return std::nullopt;
}

}  // namespace vesk::codepage
