// Writes small game files of our own in the editor's chunk format, for tests, fuzz seeds and the
// benchmark's large generated game. No real game's files are ever needed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vesk::testgame {

// The primitives.
std::string varint(int32_t value);  // negative values as their 32-bit pattern, 5 bytes
std::string text(const std::string& bytes);  // length, then the bytes
std::string chunk(uint32_t id, const std::string& payload);
std::string intChunk(uint32_t id, int32_t value);
// A record list's payload: the count, then each record's ID, chunks and closing 0.
std::string records(const std::vector<std::pair<int32_t, std::string>>& recordChunks);

struct Line {
  int32_t code;
  int32_t indent;
  std::string text;
  std::vector<int32_t> parameters;
};
// A command list with its terminator.
std::string commandList(const std::vector<Line>& lines);
// A comment as the editor stores it: a 12410 line and a 22410 line for each further text line.
std::vector<Line> comment(const std::vector<std::string>& textLines, int32_t indent = 0);

struct Page {
  std::vector<Line> lines;
  int32_t trigger = 0;
  int32_t conditionFlags = 0;
  int32_t switchA = 1, switchB = 1, variable = 1, value = 0, comparison = 1;
};
struct Event {
  int32_t id;
  std::string name;
  int32_t x = 0, y = 0;
  std::vector<Page> pages;
};
struct Map {
  int32_t id;
  std::string name;
  std::vector<Event> events;
  int32_t parent = 0;
};
struct CommonEvent {
  int32_t id;
  std::string name;
  std::vector<Line> lines;
  int32_t trigger = 5;
  int32_t conditionSwitch = 0;  // 0: none
};
struct Game {
  std::string title = "Test Game";
  std::vector<std::string> heroes, items;  // names of IDs 1, 2, ...
  int32_t switchCount = 0, variableCount = 0;
  std::vector<std::string> switchNames, variableNames;  // names of the first declared IDs
  std::vector<std::string> systemTexts;                // texts of the system chunk (graphics, music names)
  std::vector<std::pair<int32_t, int32_t>> switchItems;  // (item ID, switch): items that turn a switch ON
  std::vector<std::vector<Line>> battlePages;          // the pages of troop 1, "Slimes"
  // Names of the records of other database lists by the list's chunk (0x0C skills, 0x0E enemies,
  // 0x0F troops without battle pages, 0x10 terrains, 0x12 states, 0x13 animations, 0x14 tilesets,
  // 0x1E classes), IDs 1, 2, ...
  std::map<uint32_t, std::vector<std::string>> records;
  std::vector<CommonEvent> commonEvents;
  std::vector<Map> maps;
  int32_t startMap = 0, startX = 0, startY = 0;
};

std::string databaseFile(const Game& game);
std::string mapTreeFile(const Game& game);
std::string mapFile(const Map& map);
// `scripts`: the running scripts' chunks (0x6F, 0x71, 0x72), as savedScripts writes them.
std::string saveFile(const std::vector<uint8_t>& switches, const std::vector<int32_t>& variables, int32_t map,
                     int32_t x = 0, int32_t y = 0, const std::string& scripts = "", int32_t mapSaveCounter = 1,
                     int32_t money = 0, const std::vector<std::pair<int32_t, int32_t>>& items = {});

// A running list as a save holds it: its script, the index of its next line, its map event.
struct SavedList {
  std::vector<Line> lines;
  int32_t index = 0;
  int32_t eventId = 0;
};
// An interpreter's state (its lists and the frames left of its wait).
std::string interpreterState(const std::vector<SavedList>& lists, int32_t waitFrames = 0);
// The running-scripts chunks: the foreground's state, map events' parallel states by event ID,
// common events' states by ID.
std::string savedScripts(const std::string& foreground, const std::vector<std::pair<int32_t, std::string>>& events,
                         const std::vector<std::pair<int32_t, std::string>>& commonEvents);

// Writes the database (`database.ldb`), the map tree and every map file into `dir`, which must exist.
void writeGame(const std::string& dir, const Game& game);
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace vesk::testgame
