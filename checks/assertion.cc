// Assertions as vesk-sim sees them, independent of the plugin that is being tested.
#include "checks/assertion.h"

#include <cstring>

#include "script/script_text.h"

namespace vesk::sim {

std::optional<AssertionRecord> assertionRecord(const HostCommentRecord& record, const StandInGame& game) {
  // A name that fills its whole array needs no terminator here: the length stops at the array's
  // size.
  const std::string_view name(record.commandName, strnlen(record.commandName, sizeof record.commandName));
  const bool isSwitch = name == "assert_switch";
  if (!isSwitch && name != "assert_variable") return std::nullopt;
  AssertionRecord a;
  a.keyword = std::string(name);
  a.id = idFromNumber(record.parameters[0].number);
  a.numeric = !isSwitch;
  a.message = std::string(textOf(record.parameters[2]));
  // A switch's record leaves expectedNumber and actualNumber at 0, so they mean something only
  // where numeric is true.
  if (isSwitch) {
    const bool expectOn = stateExpectsOn(record.parameters[1]);
    const bool on = game.switches.peek(a.id) != 0;
    a.expected = expectOn ? "ON" : "OFF";
    a.actual = on ? "ON" : "OFF";
    a.held = expectOn == on;
    return a;
  }
  a.expectedNumber = record.parameters[1].number;
  a.actualNumber = game.variables.peek(a.id);
  a.expected = numberText(a.expectedNumber);
  a.actual = std::to_string(a.actualNumber);
  // Compared as doubles, which hold every int32_t exactly, so nothing is rounded: an expected 2.5
  // is met by neither 2 nor 3.
  a.held = static_cast<double>(a.actualNumber) == a.expectedNumber;
  return a;
}

}  // namespace vesk::sim
