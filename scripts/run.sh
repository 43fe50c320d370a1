#!/usr/bin/env bash
# The main job: builds the plugin and vesk-sim, then plays the bundled tour through it.
# Extra arguments go to vesk-sim (for example --json or --pause).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
cmake --preset sim >/dev/null
cmake --build --preset sim -j "$(nproc)" --target vesk-sim >/dev/null
status=0
build/sim/vesk-sim "$@" examples/tour.vsk || status=$?
# The tour fails one assertion on purpose, to show the error box; anything else is a fault.
[ "$status" -eq 1 ] && exit 0
exit "$status"
