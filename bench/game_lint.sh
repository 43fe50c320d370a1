#!/usr/bin/env bash
# vesk-sim lint on a generated large game, beside the time to read the same files' bytes once
# (cat), as a ratio of medians over interleaved runs, and lint's peak memory beside the largest
# file. Usage: bench/game_lint.sh VESK_SIM MAKE_GAME [RUNS]
set -euo pipefail
sim=$1
make_game=$2
runs=${3:-11}
game=$(mktemp -d)
trap 'rm -rf "$game"' EXIT
"$make_game" "$game" | sed 's/^/  generated: /'
cat "$game"/* > /dev/null  # both sides read from the page cache

now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
: > "$game.read"
: > "$game.lint"
for ((i = 0; i < runs; i++)); do
  t=$(now); cat "$game"/* > /dev/null; echo $(( $(now) - t )) >> "$game.read"
  t=$(now); "$sim" lint "$game" > /dev/null || true; echo $(( $(now) - t )) >> "$game.lint"
done
read_ns=$(median < "$game.read")
lint_ns=$(median < "$game.lint")
/usr/bin/time -f '%M' -o "$game.rss" "$sim" lint "$game" > "$game.out" || true
largest=$(find "$game" -type f \( -name '*.l*' \) -printf '%s\n' | sort -n | tail -n 1)
printf '  %s\n' "$(tail -n 1 "$game.out")"
printf '  read the files once: %.1f ms; lint: %.1f ms; ratio %.2f (goal: at most 3)\n' \
  "$(awk -v n="$read_ns" 'BEGIN { print n / 1e6 }')" "$(awk -v n="$lint_ns" 'BEGIN { print n / 1e6 }')" \
  "$(awk -v a="$lint_ns" -v b="$read_ns" 'BEGIN { print a / b }')"
printf '  lint peak memory: %s KiB; largest file: %s KiB; goal: below %s KiB\n' "$(cat "$game.rss")" \
  "$((largest / 1024))" "$((largest / 1024 + 16384))"
rm -f "$game.read" "$game.lint" "$game.rss" "$game.out"
