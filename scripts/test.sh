#!/usr/bin/env bash
# Every test: installs what is missing, builds the native library, the simulator and the DLL,
# runs the whole suite, runs it again as 32-bit code under qemu-i386 and again under
# AddressSanitizer and UndefinedBehaviorSanitizer, runs each fuzz target for a short, bounded
# time on its corpus, plays the 64-bit Windows build under wine64 with real message boxes, runs
# vesk-sim.exe under wine64 against the Linux build, runs the shipped 32-bit files under 32-bit
# Wine in an emulated 32-bit guest (the DLL also inside a stand-in of the engine's runtime), and
# builds the release archives twice.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs=$(nproc)
fuzz_seconds=${VESK_FUZZ_SECONDS:-30}
passed=0
# Adds the count of a ctest run ("100% tests passed, 0 tests failed out of N") to the total.
count_ctest() { passed=$((passed + $(tail -n 20 "$1" | sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p'))); }
log=$(mktemp)
trap 'rm -f "$log"' EXIT

echo "== native build and tests"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs" | tee "$log"
count_ctest "$log"

echo "== the same tests as 32-bit Linux code under qemu-i386, with the engine view at the runtime's addresses"
cmake --preset i386 >/dev/null
cmake --build --preset i386 -j "$jobs"
ctest --preset i386 -j "$jobs" | tee "$log"
count_ctest "$log"

echo "== the same tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" | tee "$log"
count_ctest "$log"

echo "== fuzzing, ${fuzz_seconds}s per target"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
for target in callbacks script engine database maptree map save; do
  work=$(mktemp -d)
  # New inputs go to a scratch folder; the committed seed corpus is only read.
  build/fuzz/fuzz/${target}_fuzz -max_total_time="$fuzz_seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work" "fuzz/corpus/$target" 2>"$work/log" || {
    tail -n 40 "$work/log" >&2
    echo "fuzz target $target found a failure; its input is in $work" >&2
    exit 1
  }
  grep -E 'stat::number_of_executed_units' "$work/log" | sed "s/^/$target: /"
  rm -rf "$work"
  passed=$((passed + 1))
done
# Adds the count of a closing "N passed, 0 failed" line to the total.
count_plain() { passed=$((passed + $(tr -d '\r' < "$1" | sed -n 's/^\([0-9]*\) passed, 0 failed$/\1/p' | tail -n 1))); }

echo "== the Windows path under wine64: real DLL loading, real message boxes"
tests/wine/run.sh | tee "$log"
count_plain "$log"

echo "== vesk-sim.exe under wine64, against the Linux build byte for byte"
tests/wine/sim.sh build/native/vesk-sim build/native/bench/make_game | tee "$log"
count_plain "$log"

echo "== the shipped 32-bit DLL and vesk-sim.exe under 32-bit Wine in an emulated 32-bit guest, and the DLL in a stand-in runtime"
tests/win32/sim.sh build/native/vesk-sim build/native/bench/make_game | tee "$log"
count_plain "$log"

echo "== the release archives, built twice from empty build folders"
tests/package_test.sh | tee "$log"
count_plain "$log"

echo "all tests: $passed passed, 0 failed"
