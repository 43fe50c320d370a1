// A move route's steps, from either of the two ways the editor stores one: packed bytes in a
// page's own route, or spelled out one byte per parameter in a move event line (11330).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::gamefiles {

// Move codes that carry arguments; every other code is a step alone.
inline constexpr int32_t kMoveSwitchOn = 32, kMoveSwitchOff = 33, kMoveChangeGraphic = 34, kMovePlaySound = 35;

// A step's numbers: at most three, kept in place (a game holds tens of thousands of steps).
class MoveArguments {
 public:
  void push_back(int32_t value) {
    if (count_ < 3) values_[count_++] = value;
  }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  int32_t operator[](size_t i) const { return values_[i]; }
  const int32_t* begin() const { return values_; }
  const int32_t* end() const { return values_ + count_; }

 private:
  int32_t values_[3] = {0, 0, 0};
  size_t count_ = 0;
};

struct MoveStep {
  int32_t code = 0;
  std::string text;         // 34: the graphic's name, 35: the sound's name (the game's bytes)
  MoveArguments arguments;  // 32/33: the switch; 34: the index; 35: volume, tempo, balance
};

struct MoveRoute {
  std::vector<MoveStep> steps;
  // Where the bytes stopped making sense (a cut argument, a length past the end): the steps
  // before it are kept, and `broken` says so; nothing is guessed after it.
  bool broken = false;
};

// The steps of a page's own route (chunk 0x0C of its move route): varint codes and arguments
// back to back, read to the end of `bytes`.
MoveRoute decodePackedRoute(std::string_view bytes);

// The steps of a move event line, from its parameter `first` on (4 in the files seen): each
// code one parameter, each argument's varint bytes one parameter each, a text as its length so
// spelled, then one parameter per byte. A parameter outside 0..255 where a byte belongs breaks
// the route there.
MoveRoute decodeSpelledRoute(const int32_t* parameters, size_t count, size_t first);

}  // namespace vesk::gamefiles
