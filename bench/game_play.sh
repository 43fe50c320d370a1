#!/usr/bin/env bash
# vesk-sim play of a generated busy map (100 parallel map events, 20 parallel common events that
# wait): simulated frames per second of wall time and peak memory, the median of RUNS runs of the
# whole process through the plugin. HELD "held": an autorun holds the foreground all along, so
# every frame's whole state is kept and compared (a stall is found); "busy": every list waits one
# frame only, so that 60 writes a frame reach the page refresh; "menu": an autorun menu that no
# answer leaves holds the foreground, so the play tries every other answer before it tells the stall.
# Usage: bench/game_play.sh VESK_SIM MAKE_GAME [FRAMES] [RUNS] [HELD]
set -euo pipefail
sim=$1
make_game=$2
frames=${3:-216000}
runs=${4:-5}
held=${5:-}
case "$held" in
  held) label=", foreground held" ;;
  busy) label=", every list writing every other frame" ;;
  menu) label=", a menu no answer leaves held the foreground (its 6 replays included)" ;;
  *) label="" ;;
esac
game=$(mktemp -d)
trap 'rm -rf "$game" "$game".*' EXIT
"$make_game" "$game" play $held > /dev/null
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for ((i = 0; i < runs; i++)); do
  /usr/bin/time -v "$sim" play --json --frames "$frames" "$game" > "$game.out" 2> "$game.time" || true
  awk -F': ' '/Elapsed/ { split($2, t, ":"); print t[1] * 60 + t[2] }' "$game.time" >> "$game.secs"
  awk -F': ' '/Maximum resident/ { print $2 }' "$game.time" >> "$game.rss"
done
grep -q "\"frames\":$frames" "$game.out" || { echo "the play did not run $frames frames" >&2; exit 1; }
secs=$(median < "$game.secs")
goal=" (goal: at least 20000)"
[ "$held" = menu ] && goal=""  # the replays are the point here: its time is reported, not held to a goal
printf '  play of %s frames%s: %s s, %s frames per second%s, peak %s KiB\n' "$frames" "$label" "$secs" \
  "$(awk -v f="$frames" -v s="$secs" 'BEGIN { printf "%.0f", f / s }')" "$goal" "$(median < "$game.rss")"
