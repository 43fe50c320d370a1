// The engine's event commands as one table (catalogue/commands.def): each code's name, family,
// part in a block, what it writes, whether it takes frames and the parameter counts it is stored
// with. Header-only facts, so that the plugin's trace can name its two codes from here too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace vesk::catalogue {

enum class Family : uint8_t { kStructure, kMessages, kData, kItems, kParty, kScreen, kPictures, kAudio, kMovement,
                              kSystem, kScenes, kFlow, kBattle };

// A command's part in a block. kOpens: a block whose body follows (branch, loop, choices);
// kOpensWithParts: one whose handlers may follow, or none (battle, shop, inn); kOption: an
// option's or handler's head; kElse: a branch's else part; kCloses: the line that ends the block
// (kClosesBody: the end of one body, code 10); kContinues: a further line of the line before it,
// never executed alone; kTerminator: the end-of-list line.
enum class Role : uint8_t { kNoRole, kOpens, kOpensWithParts, kOption, kElse, kCloses, kClosesBody, kContinues, kTerminator };

// What a command may write, as far as page conditions and branches read it.
enum Writes : uint8_t {
  kNoWrites = 0,
  kWritesSwitches = 1,
  kWritesVariables = 2,
  kWritesItems = 4,
  kWritesParty = 8,
  kWritesMoney = 16,
  kWritesTimers = 32,
};

// kWithFlag: only when its wait flag (Command::flag, a parameter index) is set; kEndsGame: nothing
// runs after it.
enum class Frames : uint8_t { kNoFrames, kAlways, kWithFlag, kEndsGame };

struct Command {
  int32_t code;
  const char* id;
  const char* name;  // the editor's, in plain English
  Family family;
  Role role;
  uint8_t writes;  // Writes flags
  Frames frames;
  int8_t flag;          // the wait flag's parameter, or -1
  const char* layouts;  // parameter counts, "|" between versions' forms; "4+" four and more
};

// The codes by name: catalogue::kShowChoices is 10140.
#define VESK_COMMAND(code, id, ...) inline constexpr int32_t k##id = code;
#include "catalogue/commands.def"
#undef VESK_COMMAND

// Each command's facts (kCommandShowChoices), then all of them in the table's order.
#define VESK_COMMAND(code, id, name, family, role, writes, frames, flag, layouts)                    \
  inline constexpr Command kCommand##id{code,         "k" #id,        name, Family::family, Role::role, \
                                        static_cast<uint8_t>(writes), Frames::frames, flag, layouts};
#include "catalogue/commands.def"
#undef VESK_COMMAND

inline constexpr const Command* kCommands[] = {
#define VESK_COMMAND(code, id, ...) &kCommand##id,
#include "catalogue/commands.def"
#undef VESK_COMMAND
};
inline constexpr size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

// The command of `code`, or null for a code the engine does not know (a patch's, or garbage).
constexpr const Command* find(int32_t code) {
  switch (code) {
#define VESK_COMMAND(code, id, ...) \
  case code: return &kCommand##id;
#include "catalogue/commands.def"
#undef VESK_COMMAND
    default: return nullptr;
  }
}

// The family's name as the editor's tabs read: "Messages and input".
constexpr const char* familyName(Family family) {
  switch (family) {
    case Family::kStructure: return "Structure";
    case Family::kMessages: return "Messages and input";
    case Family::kData: return "Switches, variables, timers";
    case Family::kItems: return "Money and items";
    case Family::kParty: return "Party and heroes";
    case Family::kScreen: return "Screen effects";
    case Family::kPictures: return "Pictures";
    case Family::kAudio: return "Audio and movie";
    case Family::kMovement: return "Map, characters and movement";
    case Family::kSystem: return "System settings";
    case Family::kScenes: return "Scenes";
    case Family::kFlow: return "Control flow";
    case Family::kBattle: return "Battle events";
  }
  return "";
}

// Whether a line of `code` is a block's option head, else part or end (its opener's parts).
constexpr bool isBlockPart(int32_t code) {
  const Command* command = find(code);
  return command != nullptr && (command->role == Role::kOption || command->role == Role::kElse ||
                                command->role == Role::kCloses);
}

// A set of codes, for a pass over every line of a game that acts on a few: one look in a table
// per line rather than a chain of comparisons a varied script mispredicts. Codes outside the
// engine's range (garbage in a file) are in no set.
class CodeSet {
 public:
  constexpr CodeSet() = default;
  constexpr CodeSet(std::initializer_list<int32_t> codes) {
    for (const int32_t code : codes) add(code);
  }
  constexpr void add(int32_t code) {
    if (inRange(code)) bits_[static_cast<size_t>(code) >> 6] |= uint64_t{1} << (code & 63);
  }
  constexpr bool has(int32_t code) const {
    return inRange(code) && ((bits_[static_cast<size_t>(code) >> 6] >> (code & 63)) & 1) != 0;
  }
  static constexpr int32_t kCodes = 1 << 15;  // past every code of the table: codes from 0 below it

 private:
  static constexpr bool inRange(int32_t code) { return code >= 0 && code < kCodes; }
  std::array<uint64_t, kCodes / 64> bits_{};
};

}  // namespace vesk::catalogue
