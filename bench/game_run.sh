#!/usr/bin/env bash
# vesk-sim run of a generated game's long common event (101, a loop), per executed line, beside
# the per-command cost of a script run (bench/long_script.sh) in the same session; medians of
# interleaved runs. Usage: bench/game_run.sh VESK_SIM MAKE_GAME [RUNS]
set -euo pipefail
sim=$1
make_game=$2
runs=${3:-5}
game=$(mktemp -d)
script=$(mktemp)
trap 'rm -rf "$game" "$script" "$game".*' EXIT
"$make_game" "$game" > /dev/null
bench/long_script.sh 1000000 > "$script"
executed=$("$sim" run --json --lines "$game" common 101 | grep -c '"type":"line"')

source "$(dirname "$0")/timing.sh"
for ((i = 0; i < runs; i++)); do
  timed "$game.run" "$sim" run --json "$game" common 101 > /dev/null
  timed "$game.script" "$sim" --json "$script" > /dev/null
done
run_ns=$(median < "$game.run")
script_ns=$(median < "$game.script")
per_line=$(awk -v t="$run_ns" -v n="$executed" 'BEGIN { printf "%.0f", t / n }')
per_command=$(awk -v t="$script_ns" 'BEGIN { printf "%.0f", t / 1000000 }')
printf '  run of common event 101: %s executed lines in %.0f ms: %s ns per line\n' "$executed" \
  "$(awk -v t="$run_ns" 'BEGIN { print t / 1e6 }')" "$per_line"
printf '  script run of 1,000,000 commands: %.0f ms: %s ns per command\n' "$(awk -v t="$script_ns" 'BEGIN { print t / 1e6 }')" \
  "$per_command"
printf '  ratio %.2f (goal: at most 1)\n' "$(awk -v a="$per_line" -v b="$per_command" 'BEGIN { print a / b }')"
