#!/usr/bin/env bash
# The shipped 32-bit files, VeskDebug.dll and vesk-sim.exe as the win32 build made them, under
# Wine's 32-bit loader in the emulated 32-bit guest (tests/win32/run.sh), beside the Linux build:
# the tour (and its golden JSON), every vsk block of the README, and a lint and a run of a
# generated game in a folder with a non-ASCII name must give the same bytes on standard output
# and standard error, and the same exit status. The DLL also shows its real message boxes to the
# 32-bit build of the Wine test host, which reads each back and closes it. Prints "N passed, M
# failed".
# Usage: tests/win32/sim.sh LINUX_VESK_SIM MAKE_GAME
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
linux_sim=$(realpath "$1")
make_game=$(realpath "$2")
cmake --preset win32 > /dev/null && cmake --build --preset win32 -j "$(nproc)" > /dev/null || exit 1
job=$(mktemp -d)
trap 'rm -rf "$job"' EXIT
cp build/win32/VeskDebug.dll build/win32/vesk-sim.exe build/win32/wine_host.exe examples/tour.vsk "$job/"
awk -v dir="$job" '
  /^```vsk$/ { n++; file = dir "/readme" n ".vsk"; inside = 1; next }
  /^```$/ && inside { inside = 0; close(file); next }
  inside { print > file }
' README.md
game="Spiel für Jürgen 日本"
mkdir -p "$job/$game"
"$make_game" "$job/$game" 30 20 > /dev/null

# Each case: a name, then vesk-sim's arguments, relative to the job folder (the guest's /share).
cases=("tour|tour.vsk" "tour JSON|--json tour.vsk")
for block in "$job"/readme*.vsk; do cases+=("README $(basename "$block")|--json $(basename "$block")"); done
cases+=("lint of a game in a non-ASCII folder|lint|$game" "lint JSON|lint|--json|$game"
        "run of a common event|run|--json|--lines|$game|common|1" "run of a map event|run|$game|map|3|event|2")

mkdir -p "$job/results" "$job/expected"
steps="$job/job.sh"
: > "$steps"
i=0
for c in "${cases[@]}"; do
  IFS='|' read -r -a parts <<< "$c"
  name=${parts[0]}
  args=("${parts[@]:1}")
  [ ${#args[@]} -eq 1 ] && read -r -a args <<< "${args[0]}"  # a plain case: words split on blanks
  i=$((i + 1))
  echo "$name" > "$job/expected/$i.name"
  (cd "$job" && "$linux_sim" "${args[@]}" > "expected/$i.out" 2> "expected/$i.err" < /dev/null; echo $? > "expected/$i.status")
  quoted=$(printf ' %q' "${args[@]}")
  echo "wine ./vesk-sim.exe$quoted > results/$i.out 2> results/$i.err < /dev/null; echo \$? > results/$i.status" >> "$steps"
done

# The shipped DLL's real message boxes, through the 32-bit test host: each read back and closed.
echo "wine ./wine_host.exe VeskDebug.dll > results/host.out 2>&1; echo \$? > results/host.status" >> "$steps"

tests/win32/run.sh "$job" > "$job/guest.log" 2>&1 || { cat "$job/guest.log" >&2; echo "0 passed, 1 failed"; exit 1; }
passed=0
failed=0
if [ "$(cat "$job/results/host.status" 2>/dev/null)" = 0 ]; then passed=$((passed + 1)); else
  failed=$((failed + 1)); echo "FAILED  the shipped DLL's message boxes in the 32-bit test host:" >&2
  cat "$job/results/host.out" >&2; fi
if cmp -s "$job/results/2.out" "$root/tests/golden/tour.jsonl"; then passed=$((passed + 1)); else
  failed=$((failed + 1)); echo "FAILED  tour JSON against tests/golden/tour.jsonl" >&2; fi
for ((n = 1; n <= i; n++)); do
  if cmp -s "$job/expected/$n.out" "$job/results/$n.out" && cmp -s "$job/expected/$n.err" "$job/results/$n.err" &&
     cmp -s "$job/expected/$n.status" "$job/results/$n.status"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED  $(cat "$job/expected/$n.name"): first difference:" >&2
    cmp "$job/expected/$n.out" "$job/results/$n.out" >&2
    cmp "$job/expected/$n.err" "$job/results/$n.err" >&2
    head -c 300 "$job/results/$n.err" >&2
  fi
done
echo "the shipped DLL and vesk-sim.exe under 32-bit Wine in the guest, against the Linux build:"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
