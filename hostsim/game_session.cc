// Putting a game's files into the stand-in game.
#include "hostsim/game_session.h"

namespace vesk {

GameSession::GameSession(const std::string& dir, StandInGame& game)
    : folder_(dir), database_(gamefiles::readDatabase(folder_.database())),
      tree_(gamefiles::readMapTree(folder_.mapTree())), game_(game), mapId_(tree_.startMap), x_(tree_.startX),
      y_(tree_.startY) {
  for (const auto& [id, name] : database_.heroes) game_.heroes[id] = name;
  for (const auto& [id, name] : database_.items) game_.items[id] = name;
}

void GameSession::enterMap(int32_t id) {
  if (!folder_.hasMap(id)) {
    throw gamefiles::GameFileError(folder_.mapPath(id), 0, "map " + std::to_string(id) + " has no map file");
  }
  map_ = gamefiles::readMapUnit(folder_.mapPath(id));
  mapId_ = id;
  game_.mapEvents.clear();
  for (const gamefiles::MapEvent& event : map_->events) game_.mapEvents[event.id] = event.name;
}

const gamefiles::MapUnit* GameSession::currentMap() {
  if (!map_ && mapId_ > 0) enterMap(mapId_);
  return map_ ? &*map_ : nullptr;
}

void GameSession::newGame() {
  game_.switches = GameList<uint8_t>();
  game_.variables = GameList<int32_t>();
  x_ = tree_.startX;
  y_ = tree_.startY;
  if (tree_.startMap > 0) enterMap(tree_.startMap);
}

void putSaveState(const gamefiles::SaveData& save, StandInGame& game) {
  game.switches = GameList<uint8_t>();
  game.variables = GameList<int32_t>();
  // Growth beyond what any game holds is refused by the lists themselves.
  for (size_t i = 0; i < save.switches.size(); ++i) game.switches.write(static_cast<int32_t>(i + 1), save.switches[i]);
  for (size_t i = 0; i < save.variables.size(); ++i) game.variables.write(static_cast<int32_t>(i + 1), save.variables[i]);
}

void GameSession::loadSave(const std::string& path) {
  save_ = gamefiles::readSaveData(path);
  putSaveState(*save_, game_);
  x_ = save_->x;
  y_ = save_->y;
  if (save_->map > 0) enterMap(save_->map);
}

}  // namespace vesk
