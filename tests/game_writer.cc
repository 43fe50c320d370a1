// The chunk format written back, for our own small games.
#include "tests/game_writer.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace vesk::testgame {

// Serialises the in-memory game description into the database, map tree, map and save files that
// the simulator reads. Small encoders are nested from the inside out, because every chunk states
// its payload size before the payload: numbers and texts become chunks, chunks become records, and
// records fill the file builders. Numbers are stored in groups of seven bits, highest first, with
// the top bit set on all but the last byte, so 300 becomes 82 2C. A negative number takes five
// bytes and zero takes one. writeGame puts the results on disk, while saves are built and written
// separately by the caller.
std::string varint(int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  std::string out;
  do {
    out.insert(out.begin(), static_cast<char>((v & 0x7F) | (out.empty() ? 0 : 0x80)));
    v >>= 7;
  } while (v != 0);
  return out;
}

// The prefix counts bytes, not characters, and no terminator follows.
std::string text(const std::string& bytes) { return varint(static_cast<int32_t>(bytes.size())) + bytes; }

// The size is taken from the finished payload, so nested content must be complete before this
// call. For id 1 and payload "ab" the bytes are 01 02 61 62.
std::string chunk(uint32_t id, const std::string& payload) {
  return varint(static_cast<int32_t>(id)) + varint(static_cast<int32_t>(payload.size())) + payload;
}

// The size is that of the encoded number, not a fixed four: id 2 with value 300 gives 02 02 82 2C.
std::string intChunk(uint32_t id, int32_t value) { return chunk(id, varint(value)); }

// Writes the count, then for each record its id, its chunks and a zero byte that ends them.
// Callers pass chunks without that zero. An empty list is the single byte 00.
std::string records(const std::vector<std::pair<int32_t, std::string>>& recordChunks) {
  std::string out = varint(static_cast<int32_t>(recordChunks.size()));
  for (const auto& [id, chunks] : recordChunks) out += varint(id) + chunks + '\0';
  return out;
}

// There is no count in front, so callers store the byte length in a chunk of its own just before
// the list.
std::string commandList(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& line : lines) {
    out += varint(line.code) + varint(line.indent) + text(line.text) +
           varint(static_cast<int32_t>(line.parameters.size()));
    for (int32_t p : line.parameters) out += varint(p);
  }
  // The four zeros read as one more command: code 0, indent 0, empty text and no parameters. This
  // is the end-of-list line that a run reports after the last real one.
  return out + std::string(4, '\0');
}

// Only the first text line gets code 12410; the following ones get 22410 and so continue the same
// comment. Two separate comments therefore need two calls, and an empty vector gives no lines.
std::vector<Line> comment(const std::vector<std::string>& textLines, int32_t indent) {
  std::vector<Line> lines;
  for (size_t i = 0; i < textLines.size(); ++i) lines.push_back(Line{i == 0 ? 12410 : 22410, indent, textLines[i], {}});
  return lines;
}

namespace {
// Ids follow from position, starting at 1. An empty name still writes a name chunk, of length
// zero.
std::string named(const std::vector<std::string>& names) {
  std::vector<std::pair<int32_t, std::string>> list;
  for (size_t i = 0; i < names.size(); ++i) list.emplace_back(static_cast<int32_t>(i + 1), chunk(0x01, names[i]));
  return records(list);
}
// The count alone decides how many records there are: with count 10 and two names, records 3 to 10
// have no chunks, and names past the count are dropped.
std::string unnamed(int32_t count, const std::vector<std::string>& names = {}) {
  std::vector<std::pair<int32_t, std::string>> list;
  for (int32_t i = 1; i <= count; ++i) {
    const size_t at = static_cast<size_t>(i - 1);
    list.emplace_back(i, at < names.size() ? chunk(0x01, names[at]) : "");
  }
  return records(list);
}
}  // namespace

std::string databaseFile(const Game& game) {
  std::vector<std::pair<int32_t, std::string>> common;
  for (const CommonEvent& e : game.commonEvents) {
    const std::string list = commandList(e.lines);
    // Without a condition switch both chunks are left out altogether, not written as zero.
    const std::string condition = e.conditionSwitch > 0 ? intChunk(0x0C, 1) + intChunk(0x0D, e.conditionSwitch) : "";
    common.emplace_back(e.id, chunk(0x01, e.name) + intChunk(0x0B, e.trigger) + condition +
                                  intChunk(0x15, static_cast<int32_t>(list.size())) + chunk(0x16, list));
  }
  std::vector<std::pair<int32_t, std::string>> items;
  for (size_t i = 0; i < game.items.size(); ++i) items.emplace_back(static_cast<int32_t>(i + 1), chunk(0x01, game.items[i]));
  for (const auto& [item, switchId] : game.switchItems) {
    // Switch items may lie past the named ones. With two names and a switch item 5, the list grows
    // to five and entries 3 and 4 are empty fillers with id 0. Item numbers start at 1.
    if (static_cast<size_t>(item) > items.size()) items.resize(static_cast<size_t>(item), {0, ""});
    // Replaces the whole entry, so a named item with the same number loses its name.
    items[static_cast<size_t>(item - 1)] = {item, intChunk(0x03, 10) + intChunk(0x37, switchId)};
  }
  // Gives the fillers their real ids; this has to come after the loop that may add them.
  for (size_t i = 0; i < items.size(); ++i) items[i].first = static_cast<int32_t>(i + 1);
  std::vector<std::pair<int32_t, std::string>> battlePages;
  for (size_t i = 0; i < game.battlePages.size(); ++i) {
    const std::string list = commandList(game.battlePages[i]);
    battlePages.emplace_back(static_cast<int32_t>(i + 1), intChunk(0x0B, static_cast<int32_t>(list.size())) + chunk(0x0C, list));
  }
  // A list the game does not define becomes an empty record list, so chunks 0x0C and 0x0F are
  // present in every database.
  auto list = [&](uint32_t id) {
    auto found = game.records.find(id);
    return found == game.records.end() ? records({}) : named(found->second);
  };
  // Battle pages take over chunk 0x0F: one troop with id 1 holds them all, and any names given for
  // 0x0F in the game's records are not written.
  const std::string troops = game.battlePages.empty() ? list(0x0F) : records({{1, chunk(0x01, "Slimes") + chunk(0x0B, records(battlePages))}});
  std::string others;
  for (uint32_t id : {0x0Eu, 0x10u, 0x12u, 0x13u, 0x14u}) {
    // Unlike those written through list directly, these chunks are absent when the game has no
    // entry for them.
    if (game.records.count(id) != 0) others += chunk(id, list(id));
  }
  std::string system = chunk(0x0A, varint(2003));
  // The position of a text selects its chunk id, from 0x11 upwards, so the order of systemTexts
  // matters.
  for (size_t i = 0; i < game.systemTexts.size(); ++i) system += chunk(static_cast<uint32_t>(0x11 + i), game.systemTexts[i]);
  return text("LcfDataBase") + chunk(0x0B, named(game.heroes)) + chunk(0x0C, list(0x0C)) +
         chunk(0x0D, records(items)) + chunk(0x0F, troops) + others + chunk(0x16, system + '\0') +
         chunk(0x17, unnamed(game.switchCount, game.switchNames)) +
         chunk(0x18, unnamed(game.variableCount, game.variableNames)) +
         chunk(0x19, records(common)) + chunk(0x1A, "") +
         (game.records.count(0x1E) != 0 ? chunk(0x1E, list(0x1E)) : std::string());
}

std::string mapTreeFile(const Game& game) {
  // Entry 0 is the root of the tree and carries the game's title; the maps follow it.
  std::vector<std::pair<int32_t, std::string>> entries{{0, chunk(0x01, game.title) + intChunk(0x04, 0)}};
  for (const Map& m : game.maps) {
    entries.emplace_back(m.id, chunk(0x01, m.name) + intChunk(0x02, m.parent) + intChunk(0x03, 1) +
                                   intChunk(0x04, 1) + chunk(0x0C, std::string(1, '\0')));
  }
  // After the records comes a plain list of the same ids in the same order, root included. A game
  // with only map 2 gives 02 00 02: two entries, 0 and 2.
  std::string order = varint(static_cast<int32_t>(entries.size()));
  for (const auto& entry : entries) order += varint(entry.first);
  return text("LcfMapTree") + records(entries) + order + varint(0) + intChunk(0x01, game.startMap) +
         intChunk(0x02, game.startX) + intChunk(0x03, game.startY) + '\0';
}

std::string mapFile(const Map& map) {
  std::vector<std::pair<int32_t, std::string>> events;
  for (const Event& e : map.events) {
    std::vector<std::pair<int32_t, std::string>> pages;
    for (size_t i = 0; i < e.pages.size(); ++i) {
      const Page& p = e.pages[i];
      const std::string list = commandList(p.lines);
      // All condition fields are written even when unused, and the flags tell which of them count.
      // The closing zero is added here because this is a nested structure and not a record.
      const std::string conditions = intChunk(0x01, p.conditionFlags) + intChunk(0x02, p.switchA) +
                                     intChunk(0x03, p.switchB) + intChunk(0x04, p.variable) +
                                     intChunk(0x05, p.value) + intChunk(0x07, 1) + intChunk(0x0A, p.comparison) + '\0';
      // Page ids follow vector order from 1, so the second page is the one a command line calls
      // page 2.
      pages.emplace_back(static_cast<int32_t>(i + 1), chunk(0x02, conditions) + chunk(0x15, "chara") +
                                                          intChunk(0x21, p.trigger) +
                                                          intChunk(0x33, static_cast<int32_t>(list.size())) +
                                                          chunk(0x34, list));
    }
    events.emplace_back(e.id, chunk(0x01, e.name) + intChunk(0x02, e.x) + intChunk(0x03, e.y) + chunk(0x05, records(pages)));
  }
  // Both tile chunks get the same 600 zero bytes, whatever the map.
  const std::string tiles(20 * 15 * 2, '\0');
  return text("LcfMapUnit") + intChunk(0x01, 1) + chunk(0x47, tiles) + chunk(0x48, tiles) +
         chunk(0x51, records(events)) + intChunk(0x5B, 1) + '\0';
}

// Produces one complete script state, its closing zero included, so savedScripts can wrap it in a
// chunk unchanged. Lists are numbered from 1 in the order given.
std::string interpreterState(const std::vector<SavedList>& lists, int32_t waitFrames) {
  std::vector<std::pair<int32_t, std::string>> frames;
  for (const SavedList& list : lists) {
    const std::string bytes = commandList(list.lines);
    frames.emplace_back(static_cast<int32_t>(frames.size() + 1),
                        intChunk(0x01, static_cast<int32_t>(bytes.size())) + chunk(0x02, bytes) +
                            intChunk(0x0B, list.index) + intChunk(0x0C, list.eventId));
  }
  return chunk(0x01, records(frames)) + intChunk(0x1F, waitFrames) + '\0';
}

// Builds the chunks that saveFile appends as its scripts argument. The states passed in should
// come from interpreterState; an empty foreground becomes a lone zero byte, a structure with no
// fields.
std::string savedScripts(const std::string& foreground, const std::vector<std::pair<int32_t, std::string>>& events,
                         const std::vector<std::pair<int32_t, std::string>>& commonEvents) {
  std::vector<std::pair<int32_t, std::string>> eventRecords, commonRecords;
  for (const auto& [id, state] : events) eventRecords.emplace_back(id, intChunk(0x01, 1) + chunk(0x6C, state));
  for (const auto& [id, state] : commonEvents) commonRecords.emplace_back(id, chunk(0x01, state));
  return chunk(0x6F, chunk(0x0B, records(eventRecords)) + '\0') + chunk(0x71, foreground.empty() ? std::string(1, '\0') : foreground) +
         chunk(0x72, records(commonRecords));
}

std::string saveFile(const std::vector<uint8_t>& switches, const std::vector<int32_t>& variables, int32_t map,
                     int32_t x, int32_t y, const std::string& scripts, int32_t mapSaveCounter, int32_t money,
                     const std::vector<std::pair<int32_t, int32_t>>& items) {
  std::string sw(switches.begin(), switches.end()), vars;
  for (int32_t v : variables) {
    // Variables are fixed four-byte values, lowest byte first, not the variable-length form used
    // elsewhere: 300 is 2C 01 00 00 and -1 is four FF bytes. The size chunk before them holds the
    // number of variables, not of bytes.
    for (int i = 0; i < 4; ++i) vars += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  }
  const std::string system = intChunk(0x1F, static_cast<int32_t>(switches.size())) + chunk(0x20, sw) +
                             intChunk(0x21, static_cast<int32_t>(variables.size())) + chunk(0x22, vars) + '\0';
  // The save counters of the map file (mapFile writes 1) and of the database (none: 0).
  const std::string location =
      intChunk(0x0B, map) + intChunk(0x0C, x) + intChunk(0x0D, y) + intChunk(0x83, mapSaveCounter) + intChunk(0x84, 0) + '\0';
  std::string ids, counts;
  // Ids and counts go into two parallel arrays in the same order, two bytes for an id and one for
  // a count. Item 300 held twice adds 2C 01 to ids and 02 to counts, so counts must stay within
  // 255.
  for (const auto& [id, count] : items) {
    ids += static_cast<char>(id & 0xFF);
    ids += static_cast<char>((id >> 8) & 0xFF);
    counts += static_cast<char>(count);
  }
  // The explicit length 2 keeps the zero byte, which the constructor would otherwise take as the
  // end of the text.
  std::string inventory = intChunk(0x01, 1) + chunk(0x02, std::string("\x01\x00", 2));
  if (!items.empty()) {
    inventory += intChunk(0x0B, static_cast<int32_t>(items.size())) + chunk(0x0C, ids) + chunk(0x0D, counts);
  }
  if (money != 0) inventory += intChunk(0x15, money);
  inventory += '\0';
  return text("LcfSaveData") + chunk(0x64, std::string(1, '\0')) + chunk(0x65, system) + chunk(0x68, location) +
         chunk(0x6D, inventory) + scripts;
}

// Binary mode keeps the bytes as they are on every platform. When the file cannot be opened the
// write does nothing and the stream stays failed, so the single check after it covers both steps.
void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// The directory must already exist. Map files are named by id padded to four digits, so map 2
// becomes Map0002.lmu.
void writeGame(const std::string& dir, const Game& game) {
  writeFile(dir + "/database.ldb", databaseFile(game));
  writeFile(dir + "/maptree.lmt", mapTreeFile(game));
  char name[32];
  for (const Map& m : game.maps) {
    std::snprintf(name, sizeof name, "/Map%04d.lmu", static_cast<int>(m.id));
    writeFile(dir + name, mapFile(m));
  }
}

}  // namespace vesk::testgame
