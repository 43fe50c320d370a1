// The database file's chunks: names, declared counts and common events.
#include "gamefiles/database.h"

#include "gamefiles/game_file.h"

namespace vesk::gamefiles {

namespace {

constexpr uint32_t kHeroes = 0x0B, kItems = 0x0D, kSystem = 0x16, kSwitches = 0x17, kVariables = 0x18,
                   kCommonEvents = 0x19;
constexpr uint32_t kSystemEdition = 0x0A, kLaterEdition = 2003;
constexpr uint32_t kName = 0x01;

// A record list of named entries: fills `names` and gives the declared count.
int32_t readNames(ByteReader& payload, std::map<int32_t, std::string>& names) {
  int32_t count = 0;
  if (!payload.atEnd()) {
    ByteReader peek = payload;
    count = static_cast<int32_t>(peek.varint());
  }
  forEachRecord(payload, [&](int32_t id, ByteReader& record) {
    forEachChunk(record, true, [&](uint32_t chunk, ByteReader& value) {
      if (chunk == kName && value.remaining() > 0) names[id] = textValue(value);
    });
  });
  return count;
}

void readCommonEvents(ByteReader& payload, std::vector<CommonEvent>& events) {
  forEachRecord(payload, appendingTo(events, [](CommonEvent& event, uint32_t chunk, ByteReader& value) {
                  switch (chunk) {
                    case 0x01: event.name = textValue(value); break;
                    case 0x0B: event.trigger = intValue(value); break;
                    case 0x0C: event.switchCondition = boolValue(value); break;
                    case 0x0D: event.conditionSwitch = intValue(value); break;
                    case 0x16: event.commands = value.span(); break;
                    default: break;
                  }
                }));
}

}  // namespace

const CommonEvent* Database::commonEvent(int32_t id) const { return findById(commonEvents, id); }

CommandList Database::commands(const CommonEvent& event) const { return decodeIn(path, bytes, event.commands); }

Database parseDatabase(std::string path, std::string bytes) {
  Database db;
  db.path = std::move(path);
  db.bytes = std::move(bytes);
  withFileName(db.path, [&] {
    ByteReader reader(db.bytes);
    expectHeader(reader, "LcfDataBase");
    forEachChunk(reader, false, [&](uint32_t id, ByteReader& payload) {
      switch (id) {
        case kHeroes: readNames(payload, db.heroes); break;
        case kItems: readNames(payload, db.items); break;
        case kSwitches: db.switchCount = readNames(payload, db.switches); break;
        case kVariables: db.variableCount = readNames(payload, db.variables); break;
        case kCommonEvents: readCommonEvents(payload, db.commonEvents); break;
        case kSystem:
          forEachChunk(payload, true, [&](uint32_t chunk, ByteReader& value) {
            if (chunk == kSystemEdition) db.laterEdition = intValue(value) == static_cast<int32_t>(kLaterEdition);
          });
          break;
        default: break;
      }
    });
  });
  return db;
}

Database readDatabase(const std::string& path) { return parseDatabase(path, readFileBytes(path)); }

}  // namespace vesk::gamefiles
