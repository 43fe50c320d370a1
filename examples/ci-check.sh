#!/usr/bin/env bash
# How a game's CI uses vesk-sim: run each script, fail the build when any assertion fails, and
# say which. The exit status says it all: 0 every assertion held, 1 one failed, 2 the script is
# broken (or, with --strict, has a warning). vesk-sim names each failed assertion on standard
# error as FILE:LINE: assertion failed: MESSAGE, and each warning as FILE:LINE: warning: ...
# Usage: examples/ci-check.sh SCRIPT... (VESK_SIM names vesk-sim; by default the one the run
# command builds, or the test command's)
set -uo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 SCRIPT..." >&2
  echo "ci-check: no script named: a check of nothing would pass" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")/.." && pwd)
sim=${VESK_SIM:-}
for candidate in "$here/build/sim/vesk-sim" "$here/build/native/vesk-sim"; do
  [ -z "$sim" ] && [ -x "$candidate" ] && sim=$candidate
done
if [ -z "$sim" ]; then
  echo "ci-check: no vesk-sim built: run scripts/run.sh first, or set VESK_SIM" >&2
  exit 2
fi
status=0
for script in "$@"; do
  report=$("$sim" --strict --json "$script" 2>&1 >/dev/null)
  code=$?
  if [ "$code" -eq 0 ]; then
    echo "ok      $script"
  else
    echo "FAILED  $script (exit $code)"
    printf '%s\n' "$report" | sed 's/^/        /'  # the warnings too: under --strict they are the reason
    status=1
  fi
done
exit $status
