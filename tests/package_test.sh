#!/usr/bin/env bash
# The release archives are reproducible: built twice, from empty build folders each time, they
# are the same bytes; and they hold what an author needs. Prints "N passed, M failed".
set -uo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() {  # check DESCRIPTION COMMAND...
  if "${@:2}" > /dev/null 2>&1; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED  $1" >&2; fi
}
rm -rf build/win32 build/sim
scripts/package.sh "$work/first" > /dev/null
rm -rf build/win32 build/sim
scripts/package.sh "$work/second" > /dev/null
for name in VeskDebug-windows VeskDebug-linux-ci; do
  check "$name.zip is the same bytes when built again" cmp "$work/first/$name.zip" "$work/second/$name.zip"
done
listing=$(unzip -Z1 "$work/first/VeskDebug-windows.zip")
for file in VeskDebug.dll vesk-sim.exe README.md LICENSE examples/tour.vsk; do
  check "the Windows archive holds $file" grep -qx "VeskDebug-windows/$file" <<< "$listing"
done
check "the Linux archive's vesk-sim runs the tour from the archive" sh -c "cd '$work' && unzip -q first/VeskDebug-linux-ci.zip &&
  VeskDebug-linux-ci/vesk-sim --json VeskDebug-linux-ci/examples/tour.vsk | cmp - '$PWD/tests/golden/tour.jsonl'"
check "the license is MIT" grep -q "^MIT License" LICENSE
echo "the release archives:"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
