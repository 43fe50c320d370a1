// A game folder listed once, its database read once.
#include "gamefiles/opened_game.h"

#include "gamefiles/game_file.h"

namespace vesk::gamefiles {

// Each stage is made on demand from the one before it, folder, then bytes, then parse, and kept
// until it is handed on. A GameFileError is stored with its stage and thrown again on later calls,
// so a failed stage is not tried twice.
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

const Database& OpenedGame::database() {
  if (parseError_) throw *parseError_;
  if (!parsed_) {
    databaseBytes();  // throws as it does
    std::string bytes = std::move(*database_);
    // Moving from the string leaves the optional engaged; without the reset, databaseBytes() would
    // return the emptied string.
    database_.reset();
    try {
      parsed_.emplace(parseDatabase(folder().database(), std::move(bytes)));
    } catch (const GameFileError& e) {
      parseError_ = e;
      throw;
    }
  }
  return *parsed_;
}

Database OpenedGame::readDatabase() {
  database();  // throws as it does
  Database db = std::move(*parsed_);
  parsed_.reset();
  return db;
}

}  // namespace vesk::gamefiles
