// The host's side of the host table: filling it so that a plugin reads the host's own game.
#pragma once

#include "host/host_game.h"
#include "host/host_table.h"
#include "shell/report.h"

namespace vesk {

// The host's side: what its table's functions reach.
struct HostTableContext {
  HostGame* game;  // never null
  PresentBox present;  // may be null: no box function (real boxes on Windows, none elsewhere)
  void* presentContext;
};

// The host's side: fills `table` so that it reads and shows through `context`, which must
// outlive the table's use.
void fillHostTable(VeskHostTable& table, HostTableContext& context);

}  // namespace vesk
