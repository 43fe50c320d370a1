#!/usr/bin/env bash
# vesk-sim lint of a game shaped like the largest real ones (make_game DIR real): with every check
# on, and with each check alone, beside the floor (the same files read to their end by a minimal
# program of ours in one process, bench/read_files.cc), as ratios of medians over interleaved runs;
# and each one's peak memory beside the largest file. With 932, the game's texts are Japanese in
# code page 932, as in most real games, and its code page is detected on every run.
# Usage: bench/game_lint.sh VESK_SIM MAKE_GAME READ_FILES [RUNS] [932]
set -euo pipefail
sim=$1
make_game=$2
read_files=$3
runs=${4:-11}
codepage=${5:-}
game=$(mktemp -d)
trap 'rm -rf "$game" "$game".*' EXIT
"$make_game" "$game" real $codepage | sed 's/^/  generated: /'
"$read_files" "$game" > /dev/null  # every side reads from the page cache

source "$(dirname "$0")/timing.sh"
checks=$("$sim" lint --list-checks | awk '{ print $1 }')
largest=$(find "$game" -type f -name '*.l*' -printf '%s\n' | sort -n | tail -n 1)
printf '  largest file: %s KiB\n' "$((largest / 1024))"
# One selection against the floor, measured in turn: the median of each run's ratio to the floor's
# run just before it (this machine's speed drifts by a third within seconds, and the medians of the
# two series, taken apart, could each fall in another spell), beside the median times.
measure() {
  local label=$1 selection=$2
  : > "$game.read"; : > "$game.lint"
  for ((i = 0; i < runs; i++)); do
    timed "$game.read" "$read_files" "$game" > /dev/null
    LC_ALL=C timed "$game.lint" "$sim" lint --checks "$selection" "$game" > /dev/null || true
  done
  local pairs
  pairs=$(paste "$game.lint" "$game.read" | awk '{ printf "%.6f\n", $1 / $2 }' | median)
  /usr/bin/time -f '%M' -o "$game.rss" "$sim" lint --checks "$selection" "$game" > /dev/null || true
  printf '  %-40s %6s ms, floor %5s ms: ratio %.2f, peak %s KiB\n' "$label" "$(ms "$(median < "$game.lint")")" \
    "$(ms "$(median < "$game.read")")" "$pairs" "$(tail -n 1 "$game.rss")"
}
measure "every check (goal 2)" all
for check in $checks; do measure "$check (goal 1.3)" "$check"; done
