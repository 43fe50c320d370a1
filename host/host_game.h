// The plugin's only view of the running game: five reads, made at the moment of a callback.
#pragma once

#include <cstdint>
#include <string_view>

namespace vesk {

// The highest ID up to which a read grows a list. The engine's reallocation cannot fail
// gracefully (a request it cannot meet ends the game), so growth stays within what any 32-bit
// game process can hold: a million IDs are 4 MB of variables and 1 MB of switches, one
// contiguous block each, where games use a few thousand.
inline constexpr int32_t kMaxGrowableId = 1000000;

// A switch or variable list as the game holds it in place: ID k is values[k-1] for every k
// from 1 to count. Valid until the game is next called (a read past the end may move it).
template <typename Element>
struct ValuesInPlace {
  const Element* values = nullptr;
  int32_t count = 0;
  Element operator[](int32_t id) const { return values[id - 1]; }
};

// Every implementation keeps these promises, which the reports rely on:
// - an ID below 1 reads OFF or 0 and leaves the game untouched;
// - an ID past the end of the switch (variable) list, up to kMaxGrowableId, first grows that
//   list to exactly that many entries, OFF (0), then reads the new entry; no existing value is
//   ever written;
// - an ID past the end and above kMaxGrowableId reads OFF or 0 and leaves the game untouched;
// - a name that does not exist, or is empty, reads as the empty text; names are bytes as the
//   game holds them, valid until the game is next called;
// - no read fails or throws.
class HostGame {
 public:
  virtual ~HostGame() = default;
  // The lists in place, for scans that read many IDs at once; a game that keeps none gives an
  // empty list, and every ID is then read one at a time. A switch byte other than 0 is ON.
  virtual ValuesInPlace<uint8_t> switchesInPlace() { return {}; }
  virtual ValuesInPlace<int32_t> variablesInPlace() { return {}; }
  virtual bool switchState(int32_t id) = 0;
  virtual int32_t variableValue(int32_t id) = 0;
  virtual std::string_view mapEventName(int32_t id) = 0;
  virtual std::string_view itemName(int32_t id) = 0;
  virtual std::string_view heroName(int32_t id) = 0;
};

// The game seen by a plugin whose host offers none: every switch OFF, every variable 0, every
// name empty.
class NoGame final : public HostGame {
 public:
  bool switchState(int32_t) override { return false; }
  int32_t variableValue(int32_t) override { return 0; }
  std::string_view mapEventName(int32_t) override { return {}; }
  std::string_view itemName(int32_t) override { return {}; }
  std::string_view heroName(int32_t) override { return {}; }
};

// The game that every report reads. Never null: it is NoGame until a game is set.
HostGame& hostGame();

// Points the plugin at `game` (null returns it to NoGame). The game must outlive its use.
void setHostGame(HostGame* game);

}  // namespace vesk
