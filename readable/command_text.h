// The readable form of an event command line, as an author reads it in the editor: the command's
// name and its parameters spelled out with the game's names, `Variable[0012:Gold] += 100`,
// `If Switch[0003:Door open] is ON`, `Call common event 12 'Intro'`. Every stored line gets a
// form: a code without a known layout shows its code, text and parameters, and a parameter the
// form does not spell out is appended as it is (` [p4=1]`), so that no change to a line is
// invisible in its readable form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gamefiles/command_list.h"
#include "gamefiles/database.h"

namespace vesk::readable {

// What the readable form needs of the game: names by ID in UTF-8 (empty when there is none) and
// the game's texts turned into UTF-8. Implementations may cache; none may throw for an unknown ID.
class GameNames {
 public:
  virtual ~GameNames() = default;
  virtual std::string_view switchName(int32_t id) = 0;
  virtual std::string_view variableName(int32_t id) = 0;
  virtual std::string_view commonEventName(int32_t id) = 0;
  virtual std::string_view mapName(int32_t id) = 0;
  // An event of the map the list belongs to (none for a common event's list).
  virtual std::string_view mapEventName(int32_t id) = 0;
  virtual std::string_view heroName(int32_t id) = 0;
  virtual std::string_view itemName(int32_t id) = 0;
  // A skill's, state's, troop's, enemy's, animation's, class's, tileset's or terrain's name.
  virtual std::string_view recordName(gamefiles::RecordKind kind, int32_t id) {
    (void)kind, (void)id;
    return {};
  }
  // Appends the game's bytes as UTF-8, control bytes written \xHH so that a text can never
  // break a listing's lines.
  virtual void appendText(std::string& out, std::string_view gameBytes) = 0;
};

// Appends the readable form of line `line` of `list` to `out`: no indent, no line end. `line`
// == list.size() is the end-of-list line, "(end of list)". Never throws but std::bad_alloc.
void appendCommandText(std::string& out, const gamefiles::CommandList& list, size_t line, GameNames& names);
std::string commandText(const gamefiles::CommandList& list, size_t line, GameNames& names);

// "Switch[0003:Door open]", "Variable[0012]" (no name).
void appendSwitch(std::string& out, int32_t id, GameNames& names);
void appendVariable(std::string& out, int32_t id, GameNames& names);
void appendItem(std::string& out, int32_t id, GameNames& names);  // "Item[0006:Potion]"
void appendHero(std::string& out, int32_t id, GameNames& names);  // "Hero[0001:Alex]"

}  // namespace vesk::readable
