#!/usr/bin/env bash
# examples/ci-check.sh as a game's CI runs it: no script is a failure, a warning under --strict
# fails and is shown, a clean script passes. Usage: ci_check_test.sh SOURCE_DIR VESK_SIM
set -uo pipefail
source_dir=$1
export VESK_SIM=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
check=$source_dir/examples/ci-check.sh
fail() { echo "ci-check test: $*" >&2; exit 1; }

"$check" > "$work/out" 2>&1 && fail "no script named passed"
grep -q "no script named" "$work/out" || fail "no reason given: $(cat "$work/out")"

printf 'event 1 page 1\n@add_switch_watch 3\n' > "$work/clean.vsk"
printf 'event 1 page 1\n@assert_swich 3, ON, "x"\n' > "$work/warned.vsk"
"$check" "$work/clean.vsk" > "$work/out" 2>&1 || fail "a clean script failed: $(cat "$work/out")"
"$check" "$work/clean.vsk" "$work/warned.vsk" > "$work/out" 2>&1 && fail "a warning under --strict passed"
grep -q "FAILED  $work/warned.vsk (exit 2)" "$work/out" || fail "the failure is not named: $(cat "$work/out")"
grep -q "warned.vsk:2: warning: 'assert_swich' is not a plugin command" "$work/out" ||
  fail "the warning that failed it is not shown: $(cat "$work/out")"
echo "ci-check: 3 cases passed"
