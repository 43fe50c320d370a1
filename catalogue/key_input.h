// The keys a key input line (11610) accepts, by its layout: which parameter flags which keys, and
// the codes those keys store. The readable form and the answers a play tries both read it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vesk::catalogue {

// Parameter `parameter` set: the line accepts the keys `first` to `last` (the codes it stores).
struct KeyFlag {
  size_t parameter;
  const char* words;  // as the editor names the box: "decision", "digits"
  int32_t first, last;
};

inline constexpr int32_t kKeyDown = 1, kKeyUp = 4, kKeyDecision = 5, kKeyCancel = 6;

// By parameter count: five (the first releases), ten (late first-edition releases; p2 unused),
// fourteen (the later edition; its first releases flagged all four arrows with p2, which later
// ones store as 1 and ignore: see arrowsFlag).
inline constexpr KeyFlag kKeysOf5[] = {{2, "arrows", kKeyDown, kKeyUp}, {3, "decision", 5, 5}, {4, "cancel", 6, 6}};
inline constexpr KeyFlag kKeysOf10[] = {{3, "decision", 5, 5}, {4, "cancel", 6, 6}, {5, "shift", 7, 7},
                                        {6, "down", 1, 1},     {7, "left", 2, 2},    {8, "right", 3, 3},
                                        {9, "up", 4, 4}};
inline constexpr KeyFlag kKeysOf14[] = {{3, "decision", 5, 5}, {4, "cancel", 6, 6},  {5, "digits", 10, 19},
                                        {6, "signs", 20, 24},  {9, "shift", 7, 7},    {10, "down", 1, 1},
                                        {11, "left", 2, 2},    {12, "right", 3, 3},  {13, "up", 4, 4}};
// The later edition's first releases' one flag for the four arrows, read where none of p10 to p13 is set.
inline constexpr size_t kArrowsFlag14 = 2;

struct KeyFlags {
  const KeyFlag* begin() const { return first; }
  const KeyFlag* end() const { return first + count; }
  const KeyFlag* first;
  size_t count;
};

// The flags of a key input line with `parameters` parameters (the layout is chosen by the count).
constexpr KeyFlags keyFlags(size_t parameters) {
  if (parameters >= 14) return {kKeysOf14, sizeof kKeysOf14 / sizeof kKeysOf14[0]};
  if (parameters >= 10) return {kKeysOf10, sizeof kKeysOf10 / sizeof kKeysOf10[0]};
  return {kKeysOf5, sizeof kKeysOf5 / sizeof kKeysOf5[0]};
}

// The key a code stores, as a player names it ("down", "digit 3", "+"); null for a code no key gives.
inline const char* keyName(int32_t code) {
  static const char* const kKeys[] = {nullptr, "down", "left", "right", "up", "decision", "cancel", "shift"};
  static const char* const kDigits[] = {"digit 0", "digit 1", "digit 2", "digit 3", "digit 4",
                                        "digit 5", "digit 6", "digit 7", "digit 8", "digit 9"};
  static const char* const kSigns[] = {"+", "-", "*", "/", "."};
  if (code >= 1 && code <= 7) return kKeys[code];
  if (code >= 10 && code <= 19) return kDigits[code - 10];
  if (code >= 20 && code <= 24) return kSigns[code - 20];
  return nullptr;
}

}  // namespace vesk::catalogue
