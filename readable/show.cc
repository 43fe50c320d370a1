// Choosing what to list from a game folder or a single file.
#include "readable/show.h"

#include "gamefiles/game_file.h"
#include "gamefiles/game_folder.h"

namespace vesk::readable {

namespace {

using gamefiles::GameFileError;

// Chooses what to list from a game folder or a single file and feeds it to the sink. showGame
// reads the database and map tree first, since names come from both, then lists common events,
// maps in tree order and troops. showFile goes by the header word to pick one of three parsers. A
// selected item that does not exist throws, while in a full listing a broken part is reported and
// the next one follows.
std::string lowered(std::string text) {
  // Only A to Z change, so the bytes of other UTF-8 letters in a path stay as they are, whatever
  // the locale.
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

// The kind a file's header names, read without trusting the rest.
std::string headerOf(const std::string& path, const std::string& bytes) {
  return gamefiles::withFileName(path, [&] {
    gamefiles::ByteReader reader(bytes);
    const size_t length = reader.varint();
    // The length comes from the file itself. Checking it before the read keeps a stray file from
    // asking for a huge header.
    if (length > 32) reader.failAt(0, "not a game file: it does not begin with a game file's header");
    return std::string(reader.bytes(length));
  });
}

}  // namespace

int32_t mapIdOfFileName(const std::string& path) {
  const std::string name = lowered(path);
  // 11 is "map", four digits and ".lmu". The whole path counts, so "map1.lmu" gives 0.
  if (name.size() < 11 || name.compare(name.size() - 4, 4, ".lmu") != 0) return 0;
  // Walks back over the digits before the extension: in "x/7_Map0012.lmu" from 11 to 7, with "map"
  // found at 4. It takes nine digits at most, so std::stoi cannot overflow; with a tenth, the text
  // before is not "map" and the result is 0.
  size_t digits = name.size() - 4, start = digits;
  while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9' && digits - start < 9) --start;
  if (start == digits || start < 3 || name.compare(start - 3, 3, "map") != 0) return 0;
  return std::stoi(name.substr(start, digits - start));
}

void showGame(const std::string& dir, const Selection& selection, const TextDecoder& decoder, ListingSink& sink,
              const FailureReport& failed) {
  const gamefiles::GameFolder folder(dir);
  const gamefiles::Database db = gamefiles::readDatabase(folder.database());
  const gamefiles::MapTree tree = gamefiles::readMapTree(folder.mapTree());
  FileNames names(&db, &tree, decoder);
  using What = Selection::What;

  // `id` must be set for every selection but kAll. Troop and page are looked up first because
  // listTroops passes over a missing one in silence.
  if (selection.what == What::kTroop) {
    const gamefiles::Troop* troop = gamefiles::findById(db.troops, *selection.id);
    if (troop == nullptr) throw GameFileError(folder.database(), 0, "the database has no troop " + std::to_string(*selection.id));
    if (selection.page && gamefiles::findById(troop->pages, *selection.page) == nullptr) {
      throw GameFileError(folder.database(), 0, "troop " + std::to_string(*selection.id) + " has no page " +
                                                    std::to_string(*selection.page));
    }
    listTroops(db, selection.id, selection.page, names, sink);
    return;
  }
  if (selection.what != What::kMap) {
    if (selection.what == What::kCommon && db.commonEvent(*selection.id) == nullptr) {
      throw GameFileError(folder.database(), 0, "the database has no common event " + std::to_string(*selection.id));
    }
    // The try is around the whole walk: one list that fails ends the common events, and those
    // already listed stay. This holds for a single chosen event too.
    try {
      listCommonEvents(db, selection.what == What::kCommon ? selection.id : std::nullopt, names, sink);
    } catch (const GameFileError& e) {
      failed(e);
    }
    if (selection.what == What::kCommon) return;
  }

  for (const gamefiles::MapTreeEntry& entry : tree.entries) {
    if (entry.kind != 1) continue;  // the project and areas have no map file
    if (selection.what == What::kMap && entry.id != *selection.id) continue;
    // Reported rather than thrown, even when this is the one map asked for.
    if (!folder.hasMap(entry.id)) {
      failed(GameFileError(folder.mapPath(entry.id), 0,
                           "the map tree lists map " + std::to_string(entry.id) + ", but its file is missing"));
      continue;
    }
    try {
      const gamefiles::MapUnit map = gamefiles::readMapUnit(folder.mapPath(entry.id));
      if (selection.event && map.event(*selection.event) == nullptr) {
        throw GameFileError(map.path, 0, "map " + std::to_string(entry.id) + " has no event " +
                                             std::to_string(*selection.event));
      }
      // A page needs an event in the selection. The check above has shown that the event exists,
      // so its pointer can be followed here.
      if (selection.page && map.event(*selection.event)->page(*selection.page) == nullptr) {
        throw GameFileError(map.path, 0, "event " + std::to_string(*selection.event) + " of map " +
                                             std::to_string(entry.id) + " has no page " + std::to_string(*selection.page));
      }
      listMap(entry.id, map, selection.event, selection.page, db.laterEdition, names, sink);
    } catch (const GameFileError& e) {
      // For a chosen map the error goes to the caller; in a full listing it costs only this map.
      if (selection.what == What::kMap) throw;
      failed(e);
    }
    // The map lived inside the try block and is gone by now, so the names must not stay set to it.
    names.setMap(nullptr);
  }
  // A chosen map that is not in the tree matched nothing in the loop, so its absence is noticed
  // only here.
  if (selection.what == What::kMap && tree.entry(*selection.id) == nullptr) {
    throw GameFileError(folder.mapTree(), 0, "the map tree has no map " + std::to_string(*selection.id));
  }
  if (selection.what == What::kAll) {
    try {
      listTroops(db, std::nullopt, std::nullopt, names, sink);
    } catch (const GameFileError& e) {
      failed(e);
    }
  }
}

void showFile(const std::string& path, const std::string& gameDir, const TextDecoder& decoder, ListingSink& sink) {
  // Not const: once the header is read, the map and database parsers take the bytes over by move.
  std::string bytes = gamefiles::readFileBytes(path);
  const std::string kind = headerOf(path, bytes);
  // Declared out here because the names are given pointers to them and use them until the listing
  // ends.
  std::optional<gamefiles::Database> gameDb;
  std::optional<gamefiles::MapTree> gameTree;
  if (!gameDir.empty()) {
    const gamefiles::GameFolder folder(gameDir);
    gameDb = gamefiles::readDatabase(folder.database());
    gameTree = gamefiles::readMapTree(folder.mapTree());
  }
  if (kind == "LcfMapUnit") {
    const gamefiles::MapUnit map = gamefiles::parseMapUnit(path, std::move(bytes));
    FileNames names(gameDb ? &*gameDb : nullptr, gameTree ? &*gameTree : nullptr, decoder);
    // The edition is taken from the game folder's database. Without one it counts as the earlier,
    // and every variable condition reads ">=".
    listMap(mapIdOfFileName(path), map, std::nullopt, std::nullopt, gameDb && gameDb->laterEdition, names, sink);
  } else if (kind == "LcfDataBase") {
    const gamefiles::Database db = gamefiles::parseDatabase(path, std::move(bytes));
    // The file's own database gives the names, even when a game folder was read; only the tree
    // comes from there.
    FileNames names(&db, gameTree ? &*gameTree : nullptr, decoder);
    listCommonEvents(db, std::nullopt, names, sink);
    listTroops(db, std::nullopt, std::nullopt, names, sink);
    listDatabaseNames(db, names, sink);
  } else if (kind == "LcfMapTree") {
    const gamefiles::MapTree tree = gamefiles::parseMapTree(path, bytes);
    FileNames names(gameDb ? &*gameDb : nullptr, &tree, decoder);
    listMapTree(tree, names, sink);
    // The start position goes out as one more entry after the tree: its ID is the map, and its
    // name is the position, such as "(12,7)".
    sink.entry("start", tree.startMap, "(" + std::to_string(tree.startX) + "," + std::to_string(tree.startY) + ")", 0);
  } else {
    std::string shown = kind;
    // The header can hold any bytes; those outside printable ASCII become '?', so the message
    // stays readable.
    for (char& c : shown) c = c < 0x20 || c > 0x7e ? '?' : c;
    throw GameFileError(path, 0, "not a map, database or map tree file (its header is '" + shown + "')");
  }
}

}  // namespace vesk::readable
