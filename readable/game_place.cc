// Places named for readers and for JSON.
#include "readable/game_place.h"

#include "runner/output.h"
#include "script/script_text.h"

namespace vesk::sim {

std::string describe(const GamePlace& p) {
  std::string at;
  if (p.common) {
    at = "common event " + std::to_string(p.commonEvent) + " " + shown(p.commonEventName);
  } else {
    at = "map " + std::to_string(p.map) + " " + shown(p.mapName);
    if (p.line == 0) return at;
    at += ", event " + std::to_string(p.event) + " " + shown(p.eventName) + " at (" + std::to_string(p.x) + "," +
          std::to_string(p.y) + "), page " + std::to_string(p.page);
  }
  return at + ", line " + std::to_string(p.line);
}

std::string jsonFields(const GamePlace& p) {
  if (!p.common && p.line == 0) {  // a whole map
    return "\"map\":" + std::to_string(p.map) + ",\"map_name\":" + jsonString(p.mapName) + ",";
  }
  if (p.jsonHead.empty()) {
    p.jsonHead = p.common ? "\"common_event\":" + std::to_string(p.commonEvent) + ",\"common_event_name\":" +
                                jsonString(p.commonEventName) + ","
                          : "\"map\":" + std::to_string(p.map) + ",\"map_name\":" + jsonString(p.mapName) +
                                ",\"event\":" + std::to_string(p.event) + ",\"event_name\":" + jsonString(p.eventName) +
                                ",\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) +
                                ",\"page\":" + std::to_string(p.page) + ",";
  }
  return p.jsonHead + "\"line\":" + std::to_string(p.line) + ",";
}

std::string jsonFields(const Where& where) {
  return where.game ? jsonFields(*where.game) : "\"line\":" + std::to_string(where.scriptLine) + ",";
}

}  // namespace vesk::sim
