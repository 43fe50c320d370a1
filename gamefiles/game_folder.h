// Finding a game's files in its folder: the one database (.ldb), the one map tree (.lmt) and the
// map files, whatever case the file system keeps their names in.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vesk::gamefiles {

class GameFolder {
 public:
  // Lists `dir` once. Throws GameFileError naming the folder when it cannot be listed, or when it
  // holds no .ldb or no .lmt file, or more than one of either.
  explicit GameFolder(const std::string& dir);

  const std::string& dir() const { return dir_; }
  const std::string& database() const { return database_; }
  const std::string& mapTree() const { return mapTree_; }
  // The path of map `id`'s file as it exists in the folder (the name mapFileName gives where a file
  // of that name and one in another case are both there), or as it would be named when missing.
  std::string mapPath(int32_t id) const;
  bool hasMap(int32_t id) const;
  // The names of the folder's files whose names end in `lowerSuffix` (".ini"), whatever their case,
  // in the order of their lowered names.
  std::vector<std::string> namesEndingIn(const std::string& lowerSuffix) const;

 private:
  std::string dir_, database_, mapTree_;
  // Most of a game folder is map files named as mapFileName names them: those are kept as their
  // IDs alone, and only the other files by name. A folder of hundreds of maps lists in a few KB.
  std::vector<int32_t> mapIds_;       // the maps whose files the folder holds, sorted
  std::vector<int32_t> plainMapIds_;  // those whose file has the very name mapFileName gives, sorted
  std::vector<std::pair<std::string, std::string>> others_;  // every other file: its lowered name and its name, sorted
};

}  // namespace vesk::gamefiles
