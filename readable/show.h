// What `vesk-sim show` lists: a whole game folder or a part of it, or one game file alone (what
// git's textconv hands over, often a temporary copy), with names from a game folder when one is
// given. Malformed files and scripts are reported to `failed` and the listing goes on with the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "gamefiles/chunk_reader.h"
#include "readable/listing.h"

namespace vesk::readable {

// Which part of a game folder: every list, the common events (or one), a map (or one of its
// events, or one page of it), or a troop's battle pages (or one page).
struct Selection {
  enum class What { kAll, kCommon, kMap, kTroop } what = What::kAll;
  std::optional<int32_t> id, event, page;  // common event N, map M with event E and page P, troop N with page P
};

using FailureReport = std::function<void(const gamefiles::GameFileError&)>;

// Lists `selection` of the game in `dir`. Throws GameFileError when the folder, its database or
// its map tree cannot be read, or when the selection names a common event, map, event or page the
// game does not have; a missing or malformed map or script is reported to `failed`.
void showGame(const std::string& dir, const Selection& selection, const TextDecoder& decoder, ListingSink& sink,
              const FailureReport& failed);

// Lists one file: a map file (every event and page), the database (its common events, its
// troops' battle pages, then its name lists) or the map tree (its entries), told apart by the header. A map's ID comes from a
// name ending in MapNNNN.lmu (git's temporary copies keep it), else 0. `gameDir`, when not
// empty, is a game folder whose database and map tree give names. Throws GameFileError for a file
// that is malformed or of another kind.
void showFile(const std::string& path, const std::string& gameDir, const TextDecoder& decoder, ListingSink& sink);

// The map ID a file name ends in ("x/7_Map0012.lmu" is 12), or 0.
int32_t mapIdOfFileName(const std::string& path);

}  // namespace vesk::readable
