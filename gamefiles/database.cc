// The database file's chunks: names, declared counts and common events.
#include "gamefiles/database.h"

#include <algorithm>
#include <stdexcept>

#include "gamefiles/game_file.h"

namespace vesk::gamefiles {

namespace {

// Parses the bytes of a database file into a Database, and later decodes single scripts from them.
// One pass over the top-level chunks sends each known ID to a reader that fills name tables,
// switch maps, troops or common events. Scripts are not decoded in that pass: they are kept as
// spans counted from the start of the file. The commands methods decode them on request, from the
// whole file at first and, after keepOnlyScripts, from the stretches it copied out.
constexpr uint32_t kHeroes = 0x0B, kSkills = 0x0C, kItems = 0x0D, kTroops = 0x0F, kSystem = 0x16, kSwitches = 0x17, kVariables = 0x18,
                   kCommonEvents = 0x19;
constexpr uint32_t kSystemEdition = 0x0A, kLaterEdition = 2003;
constexpr uint32_t kName = 0x01;

// A record list of named entries: fills `names` and gives the declared count. `other(id, chunk,
// value)` sees every other chunk of each record.
template <typename Other>
int32_t readNames(ByteReader& payload, NameTable& names, Other other) {
  int32_t count = 0;
  if (!payload.atEnd()) {
    // The count is read through a copy, so that `payload` has not moved when forEachRecord starts
    // on it.
    ByteReader peek = payload;
    // With 400 bytes remaining, a count of 100 reserves room and 101 does not. A negative count
    // turns into a huge unsigned one in that test, so it reserves nothing either.
    count = static_cast<int32_t>(peek.varint());
    // A named record takes four bytes at least: a count no larger than that is believed.
    if (const size_t declared = static_cast<uint32_t>(count); declared <= peek.remaining() / 4) names.reserve(declared);
  }
  forEachRecord(payload, [&](int32_t id, ByteReader& record) {
    forEachChunk(record, true, [&](uint32_t chunk, ByteReader& value) {
      if (chunk == kName) {
        // An empty name sets no entry, and `other` is not told of it.
        if (value.remaining() > 0) names.set(id, value.bytes(value.remaining()));
      } else {
        other(id, chunk, value);
      }
    });
  });
  names.sortById();  // records come by rising ID, but a file need not keep to it
  // This is the count the file states, not the number of records read or of names set.
  return count;
}
int32_t readNames(ByteReader& payload, NameTable& names) {
  return readNames(payload, names, [](int32_t, uint32_t, ByteReader&) {});
}

// Items of type 10 and skills of type 3 turn a switch ON when used: `typeChunk` holds the type,
// `switchChunk` the switch.
void readSwitchUses(ByteReader& payload, std::map<int32_t, int32_t>& uses, uint32_t typeChunk, int32_t switchType,
                    uint32_t switchChunk, NameTable* names) {
  // Both values are gathered by ID until the list is read through, so the result does not depend
  // on the order of a record's chunks or on both being there.
  std::map<int32_t, int32_t> types, switches;
  NameTable unused;
  readNames(payload, names ? *names : unused, [&](int32_t id, uint32_t chunk, ByteReader& value) {
    if (chunk == typeChunk) types[id] = intValue(value);
    if (chunk == switchChunk) switches[id] = intValue(value);
  });
  // With a `switchType` of 10, a record 7 of type 10 and switch 25 gives uses[7] = 25, and a
  // record 8 of type 10 without a switch chunk gives uses[8] = 1. A record without a type chunk is
  // not in `types`, so it adds nothing.
  for (const auto& [id, type] : types) {
    if (type != switchType) continue;
    auto found = switches.find(id);
    uses[id] = found == switches.end() ? 1 : found->second;  // a missing chunk is the default, 1
  }
}

void readTroops(ByteReader& payload, std::vector<Troop>& troops) {
  forEachRecord(payload, appendingTo(troops, [](Troop& troop, uint32_t chunk, ByteReader& value) {
                  if (chunk == 0x01) troop.name = textValue(value);
                  // Chunk 0x0B is a record list of its own, nested in the troop's record: one
                  // record for each battle page.
                  if (chunk != 0x0B) return;
                  forEachRecord(value, appendingTo(troop.pages, [](BattlePage& page, uint32_t c, ByteReader& v) {
                                  if (c == 0x0C) page.commands = v.span();
                                }));
                }));
}

// A field whose chunk is missing keeps the value CommonEvent starts with, such as 1 for
// conditionSwitch.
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

// Null when no event has the ID. The pointer leads into `commonEvents`, so it does not outlast a
// change that moves that vector's elements.
const CommonEvent* Database::commonEvent(int32_t id) const { return findById(commonEvents, id); }

// The stretch of `file` from the first of `spans` to the end of the last; empty ones have no place.
template <typename Spans>
Database::KeptBytes Database::keptStretch(std::string_view file, Spans spans) {
  // Spans at 100 (length 20) and 300 (length 50) give begin 100 and end 350: 250 bytes are kept,
  // those between the two scripts included. Without a non-empty span, begin stays at the file's
  // size and end at 0, which the test below turns into an empty stretch.
  size_t begin = file.size(), end = 0;
  spans([&](Span span) {
    if (span.length == 0) return;
    begin = std::min(begin, span.offset);
    end = std::max(end, span.offset + span.length);
  });
  if (begin >= end) return KeptBytes{};
  return KeptBytes{begin, std::string(file.substr(begin, end - begin))};
}

CommandList Database::decode(const KeptBytes& kept, Span span) const {
  if (whole_) return decodeIn(path, bytes, span);
  if (span.length == 0) return CommandList();  // an empty script was never kept, and needs nothing
  // A stretch that was let go holds no bytes, so a non-empty span either starts before its origin
  // or ends past it, whatever origin it still carries.
  if (span.offset < kept.origin || span.offset + span.length > kept.origin + kept.bytes.size()) {
    throw std::logic_error("a script of the database was decoded after it was let go");
  }
  return withFileName(path, [&] {
    try {
      // Spans count from the start of the file, so with an origin of 100 a script at 300 is found
      // at 200 of the kept bytes.
      return decodeCommandList(kept.bytes, Span{span.offset - kept.origin, span.length});
    } catch (FormatError& e) {
      e.offset += kept.origin;  // where the fault is in the file, as if it were read whole
      // Rethrows the same exception object with its shifted offset. This has to happen inside
      // withFileName, which copies the offset into the GameFileError.
      throw;
    }
  });
}

// Each overload must name the stretch that keepOnlyScripts fills from the same kind of script.
CommandList Database::commands(const CommonEvent& event) const { return decode(commonEventScripts_, event.commands); }
CommandList Database::commands(const BattlePage& page) const { return decode(troopScripts_, page.commands); }

void Database::keepOnlyScripts(bool keepCommonEvents, bool keepTroops) {
  const auto commonEventSpans = [&](auto each) {
    for (const CommonEvent& event : commonEvents) each(event.commands);
  };
  const auto troopSpans = [&](auto each) {
    for (const Troop& troop : troops) {
      for (const BattlePage& page : troop.pages) each(page.commands);
    }
  };
  // The first call cuts the stretches out of `bytes`, so it must do so before the swap empties it.
  // Later calls can only drop a stretch: passing true does not bring back one already let go.
  if (whole_) {
    if (keepCommonEvents) commonEventScripts_ = keptStretch(bytes, commonEventSpans);
    if (keepTroops) troopScripts_ = keptStretch(bytes, troopSpans);
    whole_ = false;
    std::string().swap(bytes);  // assigning an empty string would keep the room
    return;
  }
  if (!keepCommonEvents) std::string().swap(commonEventScripts_.bytes);
  if (!keepTroops) std::string().swap(troopScripts_.bytes);
}

Database parseDatabase(std::string path, std::string bytes) {
  Database db;
  db.path = std::move(path);
  db.bytes = std::move(bytes);
  withFileName(db.path, [&] {
    // The reader works on db.bytes, so the bytes are moved into `db` first. The spans taken from
    // it are offsets, not pointers, and stay right when `db` is returned.
    ByteReader reader(db.bytes);
    expectHeader(reader, "LcfDataBase");
    forEachChunk(reader, false, [&](uint32_t id, ByteReader& payload) {
      switch (id) {
        case kHeroes: readNames(payload, db.heroes); break;
        case kItems: readSwitchUses(payload, db.switchItems, 0x03, 10, 0x37, &db.items); break;
        case kSkills:
          readSwitchUses(payload, db.switchSkills, 0x08, 3, 0x0D, &db.records[static_cast<int>(RecordKind::kSkill)]);
          break;
        case kTroops:
          readTroops(payload, db.troops);
          // Troops are read into their own structs, so their names are copied from there into the
          // table that names() serves.
          for (const Troop& troop : db.troops) db.records[static_cast<int>(RecordKind::kTroop)].set(troop.id, troop.name);
          db.records[static_cast<int>(RecordKind::kTroop)].sortById();
          break;
        case 0x0E: readNames(payload, db.records[static_cast<int>(RecordKind::kEnemy)]); break;
        case 0x10: readNames(payload, db.records[static_cast<int>(RecordKind::kTerrain)]); break;
        case 0x12: readNames(payload, db.records[static_cast<int>(RecordKind::kState)]); break;
        case 0x13: readNames(payload, db.records[static_cast<int>(RecordKind::kAnimation)]); break;
        case 0x14: readNames(payload, db.records[static_cast<int>(RecordKind::kTileset)]); break;
        case 0x1E: readNames(payload, db.records[static_cast<int>(RecordKind::kClass)]); break;
        case kSwitches: db.switchCount = readNames(payload, db.switches); break;
        case kVariables: db.variableCount = readNames(payload, db.variables); break;
        case kCommonEvents: readCommonEvents(payload, db.commonEvents); break;
        case kSystem:
          forEachChunk(payload, true, [&](uint32_t chunk, ByteReader& value) {
            if (chunk == kSystemEdition) db.laterEdition = intValue(value) == static_cast<int32_t>(kLaterEdition);
            if (chunk == 0x5B) db.saveCounter = intValue(value);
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
