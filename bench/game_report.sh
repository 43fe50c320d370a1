#!/usr/bin/env bash
# The HTML report of a minute's play of the generated busy map (make_game DIR play: 120 parallel
# lists): its size (goal: under 10 MB) and how long after opening it headless Chromium has drawn
# the timeline (goal: within 2 s), as the page itself measures it (performance.now() once the
# first drawing is done, from the navigation's start), the median of RUNS openings.
# Usage: bench/game_report.sh VESK_SIM MAKE_GAME [FRAMES] [RUNS]
set -euo pipefail
sim=$1
make_game=$2
frames=${3:-3600}
runs=${4:-5}
game=$(mktemp -d)
trap 'rm -rf "$game" "$game".*' EXIT
"$make_game" "$game" play > /dev/null
"$sim" play --json --frames "$frames" --report "$game.html" "$game" > /dev/null || true
size=$(stat -c %s "$game.html")
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for ((i = 0; i < runs; i++)); do
  profile=$(mktemp -d)
  chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$profile" --dump-dom "file://$game.html#selftest" 2>/dev/null |
    sed -n 's/.*"drawnAtMs":\([0-9]*\).*/\1/p' >> "$game.ms"
  rm -rf "$profile"
done
printf '  report of a %s-frame play: %s bytes (goal: under 10 MB); timeline drawn %s ms after opening (goal: within 2000)\n' \
  "$frames" "$size" "$(median < "$game.ms")"
