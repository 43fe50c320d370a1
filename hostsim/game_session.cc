// Putting a game's files into the stand-in game.
#include "hostsim/game_session.h"

namespace vesk {

// Reads a game folder's files and writes what they hold into a StandInGame that the session refers
// to but does not own. Construction puts in the hero and item names and the start place without
// reading a map; enterMap, newGame and loadSave then replace parts of that state, the last two
// going through enterMap for the map. What was read is held by shared pointers to const, so a
// copied session shares it until it reads a map or save of its own. enterMap fills the party's
// event places from the map, so loadSave applies the save's own places after it.
GameSession::GameSession(const std::string& dir, StandInGame& game)
    : folder_(dir), database_(std::make_shared<const gamefiles::Database>(gamefiles::readDatabase(folder_.database()))),
      tree_(std::make_shared<const gamefiles::MapTree>(gamefiles::readMapTree(folder_.mapTree()))), game_(game) {
  for (const auto& [id, name] : database_->heroes) game_.heroes[id] = name;
  for (const auto& [id, name] : database_->items) game_.items[id] = name;
  game_.party = PartyState{};
  game_.party.map = tree_->startMap;
  placeParty(tree_->startX, tree_->startY);
}

// Writes nothing into `game`: names, party and map events must already be there.
GameSession::GameSession(const GameSession& other, StandInGame& game)
    : folder_(other.folder_), database_(other.database_), tree_(other.tree_), game_(game), map_(other.map_),
      save_(other.save_) {}

void GameSession::enterMap(int32_t id) {
  if (!folder_.hasMap(id)) {
    throw gamefiles::GameFileError(folder_.mapPath(id), 0, "map " + std::to_string(id) + " has no map file");
  }
  // A file that is missing or cannot be read throws before anything is changed, so the old map
  // stays current.
  map_ = std::make_shared<const gamefiles::MapUnit>(gamefiles::readMapUnit(folder_.mapPath(id)));
  game_.party.map = id;
  game_.mapEvents.clear();
  // Both tables are keyed by event ID, so entries of the old map would remain under IDs the new
  // one lacks.
  game_.party.events.clear();
  for (const gamefiles::MapEvent& event : map_->events) {
    game_.mapEvents[event.id] = event.name;
    game_.party.events[event.id] = {event.x, event.y};
  }
}

std::vector<const gamefiles::MapTreeEntry*> GameSession::missingMaps() const {
  std::vector<const gamefiles::MapTreeEntry*> missing;
  for (const gamefiles::MapTreeEntry& entry : tree_->entries) {
    if (entry.kind == 1 && !folder_.hasMap(entry.id)) missing.push_back(&entry);
  }
  return missing;
}

const gamefiles::MapUnit* GameSession::currentMap() {
  // The constructor sets just the map's number; the first caller to need the map reads it here.
  if (!map_ && game_.party.map > 0) enterMap(game_.party.map);
  return map_.get();
}

void GameSession::newGame() {
  game_.switches = GameList<uint8_t>();
  game_.variables = GameList<int32_t>();
  game_.party = PartyState{};  // no money, no items; the members are the database's
  game_.party.map = tree_->startMap;
  placeParty(tree_->startX, tree_->startY);
  if (tree_->startMap > 0) enterMap(tree_->startMap);
}

void putSaveState(const gamefiles::SaveData& save, StandInGame& game) {
  game.switches = GameList<uint8_t>();
  game.variables = GameList<int32_t>();
  // Growth beyond what any game holds is refused by the lists themselves.
  for (size_t i = 0; i < save.switches.size(); ++i) game.switches.write(static_cast<int32_t>(i + 1), save.switches[i]);
  // The lists count from 1: variables[0] of the save is variable 1.
  for (size_t i = 0; i < save.variables.size(); ++i) game.variables.write(static_cast<int32_t>(i + 1), save.variables[i]);
}

void GameSession::loadSave(const std::string& path) {
  save_ = std::make_shared<const gamefiles::SaveData>(gamefiles::readSaveData(path));
  putSaveState(*save_, game_);
  const int32_t map = game_.party.map;  // kept where the save names no map
  game_.party = PartyState{};
  game_.party.money = save_->money;
  game_.party.membersKnown = save_->partyKnown;
  game_.party.namesKnown = false;
  game_.party.members = save_->party;
  // Counts add up: two entries of one item with 2 and 3 give 5.
  for (const gamefiles::HeldItem& item : save_->items) game_.party.items[item.id] += item.count;
  placeParty(save_->x, save_->y);
  game_.party.map = map;
  if (save_->map > 0) enterMap(save_->map);
  for (const gamefiles::SavedEvent& event : save_->events) {
    // An event the entered map does not have is passed over, not added.
    if (event.placed && game_.party.events.count(event.id)) game_.party.events[event.id] = {event.x, event.y};
  }
}

}  // namespace vesk
