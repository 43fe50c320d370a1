// Setting what vesk-sim does not model, the same way on the command line (--assume KEY=VALUE) and
// in a script (assume KEY=VALUE).
#pragma once

#include <string_view>

#include "hostsim/interpreter.h"

namespace vesk::sim {

// choice=1..4 (the option picked) or cancel; number=N; key=N; condition=true|false (branches and
// page conditions on what is not modelled); battle=victory|escape|defeat; shop=transaction|none;
// inn=stay|leave. Throws Failure naming what is wrong.
void applyOutcome(std::string_view setting, Outcomes& outcomes);

}  // namespace vesk::sim
