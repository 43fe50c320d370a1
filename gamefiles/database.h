// The game's database file: the names the plugin's boxes show (heroes, items), the switches and
// variables the editor declares, and the common events with their scripts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gamefiles/chunk_reader.h"
#include "gamefiles/command_list.h"
#include "gamefiles/name_table.h"

namespace vesk::gamefiles {

struct CommonEvent {
  int32_t id = 0;
  std::string name;          // the game's bytes
  int32_t trigger = 0;       // 3 autorun, 4 parallel, 5 called only
  bool switchCondition = false;
  int32_t conditionSwitch = 1;
  Span commands;             // decode with decodeCommandList(bytes, commands)
};

// A page of a troop's battle events: a script like any other.
struct BattlePage {
  int32_t id = 0;
  Span commands;
};

struct Troop {
  int32_t id = 0;
  std::string name;  // the game's bytes
  std::vector<BattlePage> pages;
};

// The other kinds of the database's records that scripts name by ID, each's names by ID (chunk
// 0x01 of each record, as for heroes and items). Classes sit in the later edition's record list
// 0x1E: our reading of the editor's order, not checked against a real game.
enum class RecordKind { kSkill, kEnemy, kTroop, kTerrain, kState, kAnimation, kTileset, kClass };
inline constexpr int kRecordKinds = 8;

struct Database {
  std::string path;
  std::string bytes;  // the whole file, until keepOnlyScripts: scripts are decoded from it on demand
  NameTable heroes, items, switches, variables;  // names by ID, as stored
  NameTable records[kRecordKinds];               // by RecordKind, names by ID
  int32_t switchCount = 0, variableCount = 0;  // the counts the editor declares
  bool laterEdition = false;  // the system chunk names the later engine edition (2003)
  int32_t saveCounter = 0;    // raised by the editor on each save: a save's common event states match it
  std::vector<CommonEvent> commonEvents;       // in file order (rising IDs)
  std::vector<Troop> troops;                   // in file order, with their battle pages
  // Switches that using an item or a skill turns ON (items of type 10, skills of type 3), by ID
  // of the item or skill.
  std::map<int32_t, int32_t> switchItems, switchSkills;

  const CommonEvent* commonEvent(int32_t id) const;
  const NameTable& names(RecordKind kind) const { return records[static_cast<int>(kind)]; }
  // Throws GameFileError naming this file, at the offset in the file, when the list is malformed;
  // std::logic_error for a script keepOnlyScripts let go.
  CommandList commands(const CommonEvent& event) const;
  CommandList commands(const BattlePage& page) const;

  // Lets go of the file's bytes but the scripts still to be decoded: the common events' when
  // `keepCommonEvents`, the troops' pages' when `keepTroops`. A walk that decodes each script
  // once need not hold the whole file, most of which (animations, terrain, the names already
  // read) it never looks at again. `bytes` is empty afterwards. May be called again to keep less.
  void keepOnlyScripts(bool keepCommonEvents, bool keepTroops);

 private:
  // A stretch of the file kept when the rest of its bytes is let go.
  struct KeptBytes {
    size_t origin = 0;  // its offset in the file
    std::string bytes;
  };
  template <typename Spans>
  static KeptBytes keptStretch(std::string_view file, Spans spans);

  bool whole_ = true;  // `bytes` is the whole file
  KeptBytes commonEventScripts_, troopScripts_;
  CommandList decode(const KeptBytes& kept, Span span) const;
};

// Reads the database at `path`. Chunks it does not use are skipped by their length; a missing
// chunk takes its default. Throws GameFileError naming the file and the byte offset of the first
// fault, or the reason the file cannot be read.
Database readDatabase(const std::string& path);
Database parseDatabase(std::string path, std::string bytes);

}  // namespace vesk::gamefiles
