// The map file's events and pages.
#include "gamefiles/map_unit.h"

#include "gamefiles/game_file.h"

namespace vesk::gamefiles {

namespace {

// Turns a map file's bytes into events and their pages, leaving the scripts undecoded: a page
// keeps just the spans of its commands and move route. Parsing goes down through nested records,
// from map chunks to events, pages and conditions, and skips chunk numbers it does not handle. The
// command methods later decode a page's span against the map's own bytes, so a page must be used
// with the map it was parsed from, while those bytes are unchanged.
constexpr uint32_t kEvents = 0x51;

// Into `c`, where it stays (see appendingTo).
void readConditions(ByteReader& payload, PageConditions& c) {
  forEachChunk(payload, true, [&](uint32_t chunk, ByteReader& value) {
    switch (chunk) {
      case 0x01: c.flags = intValue(value); break;
      case 0x02: c.switchA = intValue(value); break;
      case 0x03: c.switchB = intValue(value); break;
      case 0x04: c.variable = intValue(value); break;
      case 0x05: c.value = intValue(value); break;
      case 0x06: c.item = intValue(value); break;
      case 0x07: c.hero = intValue(value); break;
      case 0x08: c.timerSeconds = intValue(value); break;
      case 0x09: c.timer2Seconds = intValue(value); break;
      case 0x0A: c.comparison = intValue(value); break;
      default: break;
    }
  });
}

void readPages(ByteReader& payload, std::vector<EventPage>& pages) {
  forEachRecord(payload, appendingTo(pages, [](EventPage& page, uint32_t chunk, ByteReader& value) {
                  switch (chunk) {
                    case 0x02:
                      // Back to defaults first, so that a repeated chunk leaves no fields from the
                      // earlier one.
                      page.conditions = PageConditions{};
                      readConditions(value, page.conditions);
                      break;
                    case 0x21: page.trigger = intValue(value); break;
                    case 0x34: page.commands = value.span(); break;
                    case 0x29:
                      forEachChunk(value, true, [&](uint32_t c, ByteReader& route) {
                        if (c == 0x0C) page.moveRoute = route.span();
                      });
                      break;
                    default: break;
                  }
                }));
}

}  // namespace

// With `how` 1, 5 against 3 is true and 3 against 5 false; a `how` outside 0 to 5 is false
// whatever the values.
bool compareBy(int64_t a, int64_t b, int32_t how) {
  switch (how) {
    case 0: return a == b;
    case 1: return a >= b;
    case 2: return a <= b;
    case 3: return a > b;
    case 4: return a < b;
    case 5: return a != b;
    default: return false;
  }
}

const EventPage* MapEvent::page(int32_t pageId) const { return findById(pages, pageId); }

const MapEvent* MapUnit::event(int32_t id) const { return findById(events, id); }

CommandList MapUnit::commands(const EventPage& page) const { return decodeIn(path, bytes, page.commands); }
void MapUnit::commandsInto(const EventPage& page, CommandList& list) const {
  withFileName(path, [&] { decodeCommandListInto(list, bytes, page.commands); });
}

// The lines' texts point into `bytes`, so the list must not be used after readMapUnitInto fills
// this map again.
void MapUnit::commandsBorrowing(const EventPage& page, CommandList& list, const LinePicks* picks) const {
  withFileName(path, [&] { decodeCommandListBorrowing(list, bytes, page.commands, picks); });
}

namespace {

// The events and save counter of `map.bytes`, into `map` (which holds no events yet).
void parseInto(MapUnit& map) {
  map.saveCounter = 0;
  try {
    withFileName(map.path, [&] {
      ByteReader reader(map.bytes);
      expectHeader(reader, "LcfMapUnit");
      forEachChunk(reader, true, [&](uint32_t id, ByteReader& payload) {
        // 0x5B wins in either order: 0x5A holding 7 and then 0x5B holding 9 gives 9, and with 0x5B
        // first the counter is already nonzero, so 0x5A is passed over.
        if (id == 0x5B || (id == 0x5A && map.saveCounter == 0)) map.saveCounter = intValue(payload);
        if (id != kEvents) return;
        forEachRecord(payload, appendingTo(map.events, [](MapEvent& event, uint32_t chunk, ByteReader& value) {
                        switch (chunk) {
                          case 0x01: event.name = textValue(value); break;
                          case 0x02: event.x = intValue(value); break;
                          case 0x03: event.y = intValue(value); break;
                          case 0x05:
                            // A second page chunk in one event replaces the first one's pages
                            // instead of adding to them.
                            event.pages.clear();
                            readPages(value, event.pages);
                            break;
                          default: break;
                        }
                      }));
      });
    });
  } catch (...) {
    // A failure partway through leaves no half-read events in a map that may be used again.
    map.events.clear();
    throw;
  }
}

}  // namespace

MapUnit parseMapUnit(std::string path, std::string bytes) {
  MapUnit map;
  map.path = std::move(path);
  map.bytes = std::move(bytes);
  parseInto(map);
  return map;
}

void readMapUnitInto(const std::string& path, MapUnit& map, int handle) {
  // Before the bytes change, as the old pages' spans describe the old bytes; parsing also appends,
  // so leftover events would mix with the new map's.
  map.events.clear();
  map.path = path;
#ifndef _WIN32
  // A negative handle means none was opened ahead, and the file is read by its path.
  if (handle >= 0) {
    readOpenedFileInto(path, handle, map.bytes);
  } else {
    readFileInto(path, map.bytes);
  }
#else
  static_cast<void>(handle);  // no handles opened ahead on Windows
  readFileInto(path, map.bytes);
#endif
  parseInto(map);
}

MapUnit readMapUnit(const std::string& path) { return parseMapUnit(path, readFileBytes(path)); }

}  // namespace vesk::gamefiles
