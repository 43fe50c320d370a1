// vesk-sim's own view of an assertion comment, beside the plugin's box: what it checks, what
// the game holds, and whether it held.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "hostsim/comment_parser.h"
#include "hostsim/stand_in_game.h"

namespace vesk::sim {

struct AssertionRecord {
  std::string keyword;  // assert_switch or assert_variable
  int32_t id = 0;
  bool numeric = false;          // a variable's values, or a switch's "ON" / "OFF"
  std::string expected;  // as written in a report: ON, OFF, or the number
  double expectedNumber = 0;
  std::string actual;
  int32_t actualNumber = 0;
  bool held = false;
  std::string message;  // the game's bytes
};

// What an assertion's state slot asks for, as the plugin reads it: byte 1 of the text, stale
// or not, 'N' or 'n' for ON and anything else for OFF.
inline bool stateExpectsOn(const HostParameter& slot) { return slot.text[1] == 'N' || slot.text[1] == 'n'; }

// The record for a comment whose name is an assertion keyword, read from the slots exactly as
// the plugin reads them and from the game without changing it; nothing for any other comment.
std::optional<AssertionRecord> assertionRecord(const HostCommentRecord& record, const StandInGame& game);

}  // namespace vesk::sim
