// The families of checks, each in a file of its own; the registry lists them here.
#pragma once

#include <memory>
#include <vector>

#include "checks/check.h"

namespace vesk::sim {

struct FamilyEntry {
  const std::vector<const CheckInfo*>& (*checks)();
  std::unique_ptr<CheckFamily> (*make)(const GameUnderCheck& game);
};

#define VESK_CHECK_FAMILY(name)                                  \
  const std::vector<const CheckInfo*>& name##Checks();           \
  std::unique_ptr<CheckFamily> make##name(const GameUnderCheck& game);

VESK_CHECK_FAMILY(PluginComment)  // plugin_comments.cc: the plugin's comment commands
VESK_CHECK_FAMILY(Reference)      // references.cc: calls, jumps and transfers to what is not there
VESK_CHECK_FAMILY(Structure)      // structure.cc: blocks the engine cannot read as written
VESK_CHECK_FAMILY(Id)             // ids.cc: switch and variable IDs beyond the database
VESK_CHECK_FAMILY(Condition)      // conditions.cc: conditions nothing in the game can make true
VESK_CHECK_FAMILY(Loop)           // loops.cc: loops that never yield and never end
VESK_CHECK_FAMILY(Unused)         // unused.cc: common events nothing calls

#undef VESK_CHECK_FAMILY

// Defines a family's two entries from its class and its checks.
#define VESK_DEFINE_CHECK_FAMILY(name, Family, ...)                                   \
  const std::vector<const CheckInfo*>& name##Checks() {                               \
    static const std::vector<const CheckInfo*> checks{__VA_ARGS__};                   \
    return checks;                                                                    \
  }                                                                                   \
  std::unique_ptr<CheckFamily> make##name(const GameUnderCheck& game) { return std::make_unique<Family>(game); }

// The walk's own finding: a map it cannot check (plugin_comments.cc).
const CheckInfo& mapFileMissingCheck();

}  // namespace vesk::sim
