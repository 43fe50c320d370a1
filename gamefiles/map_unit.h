// One map file: its events, each with a name, a position and pages, each page with the
// conditions that make it active, its trigger and its script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamefiles/chunk_reader.h"
#include "gamefiles/command_list.h"

namespace vesk::gamefiles {

// What must hold for a page to be the active one; only the flagged conditions count.
struct PageConditions {
  enum Flag : int32_t {
    kSwitchA = 1, kSwitchB = 2, kVariable = 4, kItem = 8, kHero = 16, kTimer = 32, kTimer2 = 64
  };
  int32_t flags = 0;
  int32_t switchA = 1, switchB = 1;
  int32_t variable = 1, value = 0;
  int32_t item = 1, hero = 1;
  int32_t timerSeconds = 0, timer2Seconds = 0;
  int32_t comparison = 1;  // 0 =, 1 >=, 2 <=, 3 >, 4 <, 5 != (the earlier edition always >=)
};

// The comparisons the game's files encode (a page's variable condition, a branch on a variable):
// 0 =, 1 >=, 2 <=, 3 >, 4 <, 5 !=; false for any other operator.
bool compareBy(int64_t a, int64_t b, int32_t how);

struct EventPage {
  int32_t id = 0;  // 1..n in file order
  PageConditions conditions;
  int32_t trigger = 0;  // 0 action key, 1 hero touch, 2 event touch, 3 autorun, 4 parallel
  Span commands;
  Span moveRoute;  // the page's own route, packed (decodePackedRoute); empty for none
};

struct MapEvent {
  int32_t id = 0;
  std::string name;  // the game's bytes
  int32_t x = 0, y = 0;
  std::vector<EventPage> pages;

  const EventPage* page(int32_t pageId) const;
};

struct MapUnit {
  std::string path;
  std::string bytes;  // the whole file: scripts are decoded from it on demand
  std::vector<MapEvent> events;  // in file order (rising IDs, with gaps)
  int32_t saveCounter = 0;       // raised by the editor on each save: a save's event states match it

  const MapEvent* event(int32_t id) const;
  // Throws GameFileError naming this file when the list is malformed.
  CommandList commands(const EventPage& page) const;
  void commandsInto(const EventPage& page, CommandList& list) const;
  // The same, the texts pointing into `bytes` (decodeCommandListBorrowing): for as long as the map
  // is not read again.
  void commandsBorrowing(const EventPage& page, CommandList& list, const LinePicks* picks = nullptr) const;
};

// Reads the map file at `path`. Throws GameFileError naming the file and the byte offset.
MapUnit readMapUnit(const std::string& path);
MapUnit parseMapUnit(std::string path, std::string bytes);
// The same into `map`, whose room (the file's bytes above all) is used again; on a throw `map`
// holds no events. A `handle` from openAhead (where the platform has it) is read and closed
// instead of opening `path`, which still names the file in errors.
void readMapUnitInto(const std::string& path, MapUnit& map, int handle = -1);

}  // namespace vesk::gamefiles
