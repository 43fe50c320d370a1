// Assertions as vesk-sim sees them, independent of the plugin that is being tested.
#include "tools/vesk-sim/assertion.h"

#include <charconv>
#include <cstring>

namespace vesk::sim {

// Evaluates an assertion comment straight from its record and the game's values, and gives nothing
// for other commands. Values are peeked, and the result holds both sides as text along with
// whether they agree.
std::optional<AssertionRecord> assertionRecord(const HostCommentRecord& record, const StandInGame& game) {
  const std::string_view name(record.commandName, strnlen(record.commandName, sizeof record.commandName));
  const bool isSwitch = name == "assert_switch";
  if (!isSwitch && name != "assert_variable") return std::nullopt;
  AssertionRecord a;
  a.keyword = std::string(name);
  a.id = idFromNumber(record.parameters[0].number);
  a.numeric = !isSwitch;
  a.message = std::string(textOf(record.parameters[2]));
  if (isSwitch) {
    // Only the second character decides: "ON" and "on" expect on, while "OFF" has an F there and
    // expects off.
    const char second = record.parameters[1].text[1];
    const bool expectOn = second == 'N' || second == 'n';
    const bool on = game.switches.peek(a.id) != 0;
    a.expected = expectOn ? "ON" : "OFF";
    a.actual = on ? "ON" : "OFF";
    a.held = expectOn == on;
    return a;
  }
  a.expectedNumber = record.parameters[1].number;
  a.actualNumber = game.variables.peek(a.id);
  char digits[32];
  a.expected = std::string(digits, std::to_chars(digits, digits + sizeof digits, a.expectedNumber).ptr);
  a.actual = std::to_string(a.actualNumber);
  // Compared as doubles, which hold every int32 exactly, so a variable of 7 does not meet an
  // expected 7.5.
  a.held = static_cast<double>(a.actualNumber) == a.expectedNumber;
  return a;
}

}  // namespace vesk::sim
