#!/usr/bin/env bash
# The shipped 32-bit files, VeskDebug.dll and vesk-sim.exe as the win32 build made them, under
# Wine's 32-bit loader in the emulated 32-bit guest (tests/win32/run.sh), beside the Linux build:
# the tour (and its golden JSON), every vsk block of the README, and a lint, a run and a show of a
# generated game in a folder with a non-ASCII name must give the same bytes on standard output
# and standard error, and the same exit status. The DLL also shows its real message boxes to the
# 32-bit build of the Wine test host, which reads each back and closes it. And the stand-in of the
# engine's runtime (tests/runtime) loads the DLL from its DynPlugins folder and plays the engine
# scenarios with real boxes; a plain program gets no game; a copy of the DLL with one byte of a
# caption changed must fail, naming that byte; a box shown from another thread, which the game
# does not wait on, must be reported. Prints "N passed, M failed", the scenarios counted
# one by one.
# Usage: tests/win32/sim.sh LINUX_VESK_SIM MAKE_GAME
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
linux_sim=$(realpath "$1")
make_game=$(realpath "$2")
for preset in win32 standin; do
  cmake --preset "$preset" > /dev/null && cmake --build --preset "$preset" -j "$(nproc)" > /dev/null || exit 1
done
job=$(mktemp -d)
trap 'rm -rf "$job"' EXIT
cp build/win32/VeskDebug.dll build/win32/vesk-sim.exe build/win32/wine_host.exe examples/tour.vsk "$job/"

# The stand-in runtime's folders: the program, the scenario driver beside it, and the game's
# plugin folder with the shipped DLL, another author's plugin and one built for a newer interface.
standin=build/standin/tests/runtime
for folder in runtime plain mutant thread; do mkdir -p "$job/$folder/DynPlugins"; cp "$standin/engine_scenarios.dll" "$job/$folder/"; done
for folder in runtime mutant thread; do cp "$standin/engine_standin.exe" "$job/$folder/"; done
cp "$standin/plain_host.exe" "$job/plain/"
cp build/win32/VeskDebug.dll "$standin/OtherPlugin.dll" "$standin/FuturePlugin.dll" "$job/runtime/DynPlugins/"
cp build/win32/VeskDebug.dll "$job/plain/DynPlugins/"
cp "$standin/ThreadBoxPlugin.dll" "$job/thread/DynPlugins/"
# The mutant: "Switch Assertion Failure" with its last byte changed, everything else the same.
perl -0pe 's/Switch Assertion Failure/Switch Assertion Failurf/g' build/win32/VeskDebug.dll > "$job/mutant/DynPlugins/VeskDebug.dll"
[ "$(cmp -l build/win32/VeskDebug.dll "$job/mutant/DynPlugins/VeskDebug.dll" | wc -l)" = 1 ] || { echo "the mutant DLL is not one byte off"; exit 1; }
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
        "run of a common event|run|--json|--lines|$game|common|1" "run of a map event|run|$game|map|3|event|2"
        "show of the game|show|$game" "show of a map, JSON|show|--json|$game|map|3")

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
cat >> "$steps" <<'STEPS'
(cd runtime && timeout 900 wine ./engine_standin.exe) > results/runtime.out 2>&1; echo $? > results/runtime.status
(cd plain && timeout 300 wine ./plain_host.exe) > results/plain.out 2>&1; echo $? > results/plain.status
(cd mutant && timeout 300 wine ./engine_standin.exe --gtest_filter=EngineScenario.AssertionsAre*) > results/mutant.out 2>&1
echo $? > results/mutant.status
(cd thread && timeout 300 wine ./engine_standin.exe --gtest_filter=BoxFromAnotherThread*) > results/thread.out 2>&1
echo $? > results/thread.status
STEPS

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
# The stand-in runtime's programs count their scenarios themselves, ending "N passed, M failed"
# (in text mode: CR LF line ends).
for program in runtime plain mutant thread; do tr -d '\r' < "$job/results/$program.out" > "$job/results/$program.txt"; done
for program in runtime plain thread; do
  counts=$(tail -n 1 "$job/results/$program.txt" 2>/dev/null)
  if [[ $counts =~ ^([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]]; then
    passed=$((passed + BASH_REMATCH[1]))
    failed=$((failed + BASH_REMATCH[2]))
    grep '^FAILED  ' "$job/results/$program.txt" >&2
    if [ "${BASH_REMATCH[1]}${BASH_REMATCH[2]}" = 00 ]; then
      failed=$((failed + 1)); echo "FAILED  the stand-in's $program program ran no scenario" >&2
    elif [ "${BASH_REMATCH[2]}" = 0 ] && [ "$(cat "$job/results/$program.status")" != 0 ]; then
      failed=$((failed + 1)); echo "FAILED  the stand-in's $program program passed everything but ended with status $(cat "$job/results/$program.status")" >&2
    fi
  else
    failed=$((failed + 1))
    echo "FAILED  the stand-in's $program program ended without its count (status $(cat "$job/results/$program.status" 2>/dev/null)):" >&2
    tail -n 20 "$job/results/$program.txt" >&2
  fi
done
mutant_failure="FAILED  EngineScenario.AssertionsAreDecidedByTheValuesTheEngineHolds: "
mutant_byte="box 2: caption differs first at byte 23: 'f' (0x66), expected 'e' (0x65)"
if [ "$(cat "$job/results/mutant.status")" = 1 ] && grep -F "$mutant_failure" "$job/results/mutant.txt" | grep -qF "$mutant_byte"; then
  passed=$((passed + 1))
else
  failed=$((failed + 1)); echo "FAILED  the DLL with a changed caption byte was not caught by that byte:" >&2
  tail -n 20 "$job/results/mutant.txt" >&2
fi

echo "the shipped DLL and vesk-sim.exe under 32-bit Wine in the guest, against the Linux build and in the stand-in runtime:"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
