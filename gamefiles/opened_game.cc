// A game folder listed once, its database read once.
#include "gamefiles/opened_game.h"

#include "gamefiles/game_file.h"

namespace vesk::gamefiles {

const GameFolder& OpenedGame::folder() {
  if (folderError_) throw *folderError_;
  if (!folder_) {
    try {
      folder_.emplace(dir_);
    } catch (const GameFileError& e) {
      folderError_ = e;
      throw;
    }
  }
  return *folder_;
}

const std::string& OpenedGame::databaseBytes() {
  if (databaseError_) throw *databaseError_;
  if (!database_) {
    const std::string& path = folder().database();
    try {
      database_ = readFileBytes(path);
    } catch (const GameFileError& e) {
      databaseError_ = e;
      throw;
    }
  }
  return *database_;
}

Database OpenedGame::readDatabase() {
  databaseBytes();  // throws as it does
  std::string bytes = std::move(*database_);
  database_.reset();
  return parseDatabase(folder().database(), std::move(bytes));
}

}  // namespace vesk::gamefiles
