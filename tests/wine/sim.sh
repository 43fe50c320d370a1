#!/usr/bin/env bash
# vesk-sim.exe, the 64-bit Windows build of the same sources, under wine64 beside the Linux build:
# the tour (readable and JSON, and JSON against the golden file), every vsk block of the README,
# a lint, a run and a show of a generated game in a folder with a non-ASCII name, and a play with
# its HTML report must give the same bytes on standard output and standard error (and the same
# report), and the same exit status.
# Usage: tests/wine/sim.sh LINUX_VESK_SIM MAKE_GAME   (after the win64 preset is built)
set -uo pipefail
cd "$(dirname "$0")/../.."
linux_sim=$1
make_game=$2
exe=build/win64/vesk-sim.exe
export WINE=${WINE:-/usr/lib/wine/wine64} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEPREFIX="$work/prefix"
"$WINE" wineboot --init > /dev/null 2>&1
passed=0
failed=0

# same NAME ARGS...: both builds with ARGS, from the repository's root; outputs compared.
same() {
  local name=$1
  shift
  local linux_status=0 wine_status=0
  "$linux_sim" "$@" > "$work/linux.out" 2> "$work/linux.err" < /dev/null || linux_status=$?
  "$WINE" "$exe" "$@" > "$work/wine.out" 2> "$work/wine.err" < /dev/null || wine_status=$?
  if cmp -s "$work/linux.out" "$work/wine.out" && cmp -s "$work/linux.err" "$work/wine.err" &&
     [ "$linux_status" -eq "$wine_status" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED  $name: exit $linux_status on Linux, $wine_status under Wine" >&2
    diff "$work/linux.out" "$work/wine.out" | head -n 10 >&2
    diff "$work/linux.err" "$work/wine.err" | head -n 10 >&2
  fi
}

"$WINE" "$exe" --json examples/tour.vsk > "$work/tour.json" 2> /dev/null < /dev/null
if cmp -s "$work/tour.json" tests/golden/tour.jsonl; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "FAILED  tour JSON against tests/golden/tour.jsonl" >&2
fi
same "tour" examples/tour.vsk
same "tour, JSON" --json examples/tour.vsk

awk -v dir="$work" '
  /^```vsk$/ { n++; file = dir "/readme" n ".vsk"; inside = 1; next }
  /^```$/ && inside { inside = 0; close(file); next }
  inside { print > file }
' README.md
for block in "$work"/readme*.vsk; do
  same "README block $(basename "$block")" --json "$block"
done

game="$work/Spiel für Jürgen 日本"
mkdir -p "$game"
"$make_game" "$game" 30 20 > /dev/null
same "lint of a game in a non-ASCII folder" lint "$game"
same "lint of it, JSON" lint --json "$game"
same "run of its common event 1" run --json --lines "$game" common 1
same "run of a map event" run "$game" map 3 event 2
same "show of the game" show "$game"
same "show of a map, JSON" show --json "$game" map 3

# A play's HTML report: the same page, byte for byte, from both builds.
reported="$work/report game"
mkdir -p "$reported"
"$make_game" "$reported" report > /dev/null
same "play of the reports' game, JSON" play --json "$reported"
"$linux_sim" play --report "$work/linux.html" "$reported" > /dev/null 2>&1 < /dev/null
"$WINE" "$exe" play --report "$work/wine.html" "$reported" > /dev/null 2>&1 < /dev/null
if [ -s "$work/linux.html" ] && cmp -s "$work/linux.html" "$work/wine.html"; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "FAILED  play --report: the two builds' pages differ" >&2
fi

echo "vesk-sim.exe under wine64 against the Linux build:"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
