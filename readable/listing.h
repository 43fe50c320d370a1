// Listings of the game's scripts as an author reads them: each list under a header that says where
// it is (the map and event with their names and position, the page with its conditions and
// trigger, or the common event with its trigger and condition switch), then its lines numbered
// from 1 as the editor counts them, each in its readable form; and the name lists of the database
// and the map tree. The same input always gives the same output, list by list in file order, so
// that two versions of a file differ exactly where their scripts do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gamefiles/command_list.h"
#include "gamefiles/database.h"
#include "gamefiles/map_tree.h"
#include "gamefiles/map_unit.h"
#include "readable/game_names.h"

namespace vesk::readable {

// Where a list is: a common event's, a map event page's, or a troop's battle page.
struct ListPlace {
  bool common = false;
  int32_t commonEvent = 0;
  int32_t map = 0, event = 0, page = 0;  // map 0: a map file shown without its ID
  bool battle = false;
  int32_t troop = 0;  // with `page`, a battle page
};

// What a listing is written to.
class ListingSink {
 public:
  virtual ~ListingSink() = default;
  // A list begins: its place and its header, UTF-8.
  virtual void list(const ListPlace& place, std::string_view header) = 0;
  // One stored line (index `line`, shown as line + 1) and its readable form, UTF-8.
  virtual void line(const ListPlace& place, const gamefiles::CommandList& list, size_t line, std::string_view text) = 0;
  // The same line with its readable form still to compose: by default into `scratch`, then handed
  // to line(). A sink that writes the form as it is composes it in place instead, which saves a
  // copy of every line of a listing.
  virtual void composeLine(const ListPlace& place, const gamefiles::CommandList& list, size_t line, GameNames& names,
                           std::string& scratch);
  // One entry of a name list: `kind` "switch", "variable", "hero", "item" or "map"; `parent` for maps.
  virtual void entry(std::string_view kind, int32_t id, std::string_view name, int32_t parent) = 0;
};

// "common event 12 'Intro': called only", "... : autorun while Switch[0003:Door] is ON".
std::string commonEventHeader(const gamefiles::CommonEvent& common, FileNames& names);
// "map 1 'Town', event 5 'Door' at (12,7), page 2: action key; needs Switch[0003:Door] ON".
std::string pageHeader(int32_t mapId, const gamefiles::MapEvent& event, const gamefiles::EventPage& page,
                       bool laterEdition, FileNames& names);

// Every common event (or only `only`). A list that cannot be decoded throws GameFileError.
void listCommonEvents(const gamefiles::Database& db, std::optional<int32_t> only, FileNames& names, ListingSink& sink);
// Every page of every event of a map (or of one event, or one page), its names set on `names`.
void listMap(int32_t mapId, const gamefiles::MapUnit& map, std::optional<int32_t> event, std::optional<int32_t> page,
             bool laterEdition, FileNames& names, ListingSink& sink);
// Every battle page of every troop (or of one troop, or one page): "troop 3 'Slimes', page 2".
// The facts give no layout for a battle page's conditions: the header names the page alone. A
// list that cannot be decoded throws GameFileError.
void listTroops(const gamefiles::Database& db, std::optional<int32_t> troop, std::optional<int32_t> page,
                FileNames& names, ListingSink& sink);
// The database's switch, variable, hero and item names, in ID order.
void listDatabaseNames(const gamefiles::Database& db, FileNames& names, ListingSink& sink);
// The map tree's entries (maps and areas) in file order.
void listMapTree(const gamefiles::MapTree& tree, FileNames& names, ListingSink& sink);

}  // namespace vesk::readable
