// Places named for readers and for JSON.
#include "readable/game_place.h"

#include "runner/output.h"
#include "script/script_text.h"

namespace vesk::sim {

// Turns a place into a phrase for readers or into JSON fields. Both ways test `common` first, then
// `battle`, and take the rest as a map, so a place with both flags set reads as a common event.
// The JSON head is kept in the place after its first use, while the line number is added afresh on
// each call. The Where overload passes its game place on to the GamePlace one.
std::string describe(const GamePlace& p) {
  std::string at;
  if (p.common) {
    at = "common event " + std::to_string(p.commonEvent) + " " + shown(p.commonEventName);
  } else if (p.battle) {
    at = "troop " + std::to_string(p.troop) + " " + shown(p.troopName) + ", battle page " + std::to_string(p.page);
  } else {
    at = "map " + std::to_string(p.map) + " " + shown(p.mapName);
    if (p.event != 0) {
      at += ", event " + std::to_string(p.event) + " " + shown(p.eventName) + " at (" + std::to_string(p.x) + "," +
            std::to_string(p.y) + "), page " + std::to_string(p.page);
    }
  }
  return p.line > 0 ? at + ", line " + std::to_string(p.line) : at;
}

std::string jsonFields(const GamePlace& p) {
  // Empty means not composed yet, since each branch writes at least one field. This stores into a
  // const place, so two threads must not make the first call on one place at once.
  if (p.jsonHead.empty()) {
    if (p.common) {
      p.jsonHead = "\"common_event\":" + std::to_string(p.commonEvent) + ",\"common_event_name\":" +
                   jsonString(p.commonEventName) + ",";
    } else if (p.battle) {
      p.jsonHead = "\"troop\":" + std::to_string(p.troop) + ",\"troop_name\":" + jsonString(p.troopName) +
                   ",\"page\":" + std::to_string(p.page) + ",";
    } else {
      p.jsonHead = "\"map\":" + std::to_string(p.map) + ",\"map_name\":" + jsonString(p.mapName) + ",";
      if (p.event != 0) {
        p.jsonHead += "\"event\":" + std::to_string(p.event) + ",\"event_name\":" + jsonString(p.eventName) +
                      ",\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) + ",\"page\":" +
                      std::to_string(p.page) + ",";
      }
    }
  }
  return p.line > 0 ? p.jsonHead + "\"line\":" + std::to_string(p.line) + "," : p.jsonHead;
}

std::string jsonFields(const Where& where) {
  std::string fields = where.frame >= 0 ? "\"frame\":" + std::to_string(where.frame) + "," : std::string();
  // A script line is written even when it is 0; a game place leaves its line out then.
  return fields + (where.game ? jsonFields(*where.game) : "\"line\":" + std::to_string(where.scriptLine) + ",");
}

}  // namespace vesk::sim
