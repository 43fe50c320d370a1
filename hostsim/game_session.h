// The author's game as the engine's process holds it while it runs: its database and map tree, the
// current map, and its names and saved state put into the stand-in game the plugin reads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gamefiles/database.h"
#include "gamefiles/game_folder.h"
#include "gamefiles/map_tree.h"
#include "gamefiles/map_unit.h"
#include "gamefiles/save_data.h"
#include "hostsim/stand_in_game.h"

namespace vesk {

// Every switch and variable as `save` holds them; slots past its lists read OFF / 0.
void putSaveState(const gamefiles::SaveData& save, StandInGame& game);

class GameSession {
 public:
  // Reads the folder's database and map tree and puts the database's hero and item names into
  // `game`. The current map is the map tree's start map, read when first needed. Throws
  // gamefiles::GameFileError naming the file and place that cannot be read.
  GameSession(const std::string& dir, StandInGame& game);
  // A copy that puts what it changes into `game` instead: the files read are shared, not copied.
  GameSession(const GameSession& other, StandInGame& game);

  // Makes map `id` the current one: its events' names become the map event names. Throws
  // GameFileError when its file is missing or malformed.
  void enterMap(int32_t id);

  // The state of a new game: every switch OFF, every variable 0, the start map current.
  void newGame();
  // Every switch and variable as the save holds them (slots past its lists OFF / 0), and the
  // save's map current. Throws GameFileError.
  void loadSave(const std::string& path);

  // The maps the map tree lists whose files the folder lacks: an error only when entered.
  std::vector<const gamefiles::MapTreeEntry*> missingMaps() const;
  std::string mapPath(int32_t id) const { return folder_.mapPath(id); }

  // The save last loaded, with the running scripts it holds; null when none was.
  const gamefiles::SaveData* save() const { return save_.get(); }

  const gamefiles::Database& database() const { return *database_; }
  const gamefiles::MapTree& mapTree() const { return *tree_; }
  // The current map, read now if it has not been; null when the game has no map at all.
  const gamefiles::MapUnit* currentMap();
  // The current map if it has been read, without reading it; else null.
  const gamefiles::MapUnit* loadedMap() const { return map_.get(); }
  int32_t currentMapId() const { return game_.party.map; }
  // Where the party stands: the save's position, or the map tree's start.
  int32_t partyX() const { return game_.party.x; }
  int32_t partyY() const { return game_.party.y; }
  void placeParty(int32_t x, int32_t y) {
    game_.party.x = x;
    game_.party.y = y;
  }

 private:
  gamefiles::GameFolder folder_;
  // Read once and never changed: copies of a session share them.
  std::shared_ptr<const gamefiles::Database> database_;
  std::shared_ptr<const gamefiles::MapTree> tree_;
  StandInGame& game_;
  std::shared_ptr<const gamefiles::MapUnit> map_;
  std::shared_ptr<const gamefiles::SaveData> save_;
};

}  // namespace vesk
