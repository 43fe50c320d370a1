#!/usr/bin/env bash
# vesk-sim show of a generated large game, and lint of it, each beside the floor: the same files
# read to their end by a minimal program of ours in one process (bench/read_files.cc), as ratios of
# medians over interleaved runs; and their peak memory beside the largest file.
# Usage: bench/game_show.sh VESK_SIM MAKE_GAME READ_FILES [RUNS [SHAPE]]
# SHAPE is passed to make_game: "real" writes the game shaped like the largest real ones.
set -euo pipefail
sim=$1
make_game=$2
read_files=$3
runs=${4:-11}
shape=${5:-}
game=$(mktemp -d)
trap 'rm -rf "$game" "$game".*' EXIT
"$make_game" "$game" ${shape:+"$shape"} | sed 's/^/  generated: /'
"$read_files" "$game" > /dev/null  # every side reads from the page cache

source "$(dirname "$0")/timing.sh"
: > "$game.read"; : > "$game.show"; : > "$game.lint"
for ((i = 0; i < runs; i++)); do
  timed "$game.read" "$read_files" "$game" > /dev/null
  LC_ALL=C timed "$game.show" "$sim" show "$game" > /dev/null
  LC_ALL=C timed "$game.lint" "$sim" lint "$game" > /dev/null || true
done
read_ns=$(median < "$game.read")
show_ns=$(median < "$game.show")
lint_ns=$(median < "$game.lint")
largest=$(find "$game" -type f -name '*.l*' -printf '%s\n' | sort -n | tail -n 1)
/usr/bin/time -f '%M' -o "$game.rss" "$sim" show "$game" > "$game.out"
show_rss=$(tail -n 1 "$game.rss")
/usr/bin/time -f '%M' -o "$game.rss" "$sim" lint "$game" > "$game.lint.out" || true
lint_rss=$(tail -n 1 "$game.rss")
printf '  %s\n' "$(tail -n 1 "$game.lint.out")"
printf '  read the files (read_files): %s ms\n' "$(ms "$read_ns")"
printf '  show: %s ms, %s lines of text; ratio %s (goal: at most 4); peak %s KiB\n' "$(ms "$show_ns")" \
  "$(wc -l < "$game.out")" "$(ratio "$show_ns" "$read_ns")" "$show_rss"
printf '  lint: %s ms; ratio %s (goal: at most 2); peak %s KiB\n' "$(ms "$lint_ns")" "$(ratio "$lint_ns" "$read_ns")" \
  "$lint_rss"
printf '  largest file: %s KiB; memory goal: below %s KiB\n' "$((largest / 1024))" "$((largest / 1024 + 16384))"
