// Where something happened: a line of a vesk-sim script, or a line of one of the game's own
// scripts, named as the author finds it in the editor.
#pragma once

#include <cstdint>
#include <string>

namespace vesk::sim {

// A line of the game's scripts. Texts are UTF-8.
struct GamePlace {
  bool common = false;
  bool battle = false;  // a troop's battle page
  int32_t map = 0, event = 0, x = 0, y = 0, page = 0;  // a map event's page; event 0: the whole map
  std::string mapName, eventName;
  int32_t commonEvent = 0;
  std::string commonEventName;
  int32_t troop = 0;  // with `page`, a battle page
  std::string troopName;
  int32_t line = 0;     // from 1, as the editor and the trace box count; 0: no line (a page's
                        // conditions, a common event's switch, a whole map)
  std::string comment;  // lint: the comment's lines joined by CR LF, as the game joins them
  // The JSON fields before "line", composed once: a run reports many lines of one place. Whoever
  // changes the fields above it (other than the line) clears it.
  mutable std::string jsonHead;
};

struct Where {
  int scriptLine = 0;               // the script's line that brought it
  const GamePlace* game = nullptr;  // or, inside the game's own scripts, where there
  int64_t frame = -1;               // the frame it happened in, when the game is played frame by frame
};

// "map 1 'Town', event 5 'Door' at (12,7), page 2, line 3" or "common event 4 'Setup', line 2".
std::string describe(const GamePlace& place);
// The JSON fields of a place, each followed by a comma: map, map_name, event, event_name, x, y,
// page (or common_event, common_event_name), then line.
std::string jsonFields(const GamePlace& place);
// The JSON fields of a Where: those of its game place, or "line" for the script's line.
std::string jsonFields(const Where& where);

}  // namespace vesk::sim
