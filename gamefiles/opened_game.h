// A game folder opened once by a command that reads some of it more than once: the code page is
// chosen from the database's texts, then the command reads the same database. The folder is
// listed, and the database read and parsed, at most once.
#pragma once

#include <optional>
#include <string>

#include "gamefiles/chunk_reader.h"
#include "gamefiles/database.h"
#include "gamefiles/game_folder.h"

namespace vesk::gamefiles {

class OpenedGame {
 public:
  explicit OpenedGame(std::string dir) : dir_(std::move(dir)) {}

  const std::string& dir() const { return dir_; }
  // The folder's listing, made on the first call. Throws what GameFolder throws (the folder cannot
  // be listed, or is no game's), on that call and on every later one.
  const GameFolder& folder();
  // The database file's bytes, read on the first call. Throws what folder() or readFileBytes
  // throws, on that call and on every later one.
  const std::string& databaseBytes();
  // The database parsed, from those bytes, which it takes, on the first call: the code page's
  // detection reads its texts and lint then walks the same parse. A later databaseBytes() reads the
  // file again. Throws GameFileError naming the database and the place of its first fault, on that
  // call and on every later one.
  const Database& database();
  // The parse database() gives, handed over: a later call reads and parses the file again. Throws
  // as database() does.
  Database readDatabase();

 private:
  std::string dir_;
  std::optional<GameFolder> folder_;
  std::optional<std::string> database_;
  std::optional<Database> parsed_;
  std::optional<GameFileError> folderError_, databaseError_, parseError_;
};

}  // namespace vesk::gamefiles
