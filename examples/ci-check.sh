#!/usr/bin/env bash
# How a game's CI uses vesk-sim: run each script, fail the build when any assertion fails, and
# say which. The exit status says it all: 0 every assertion held, 1 one failed, 2 the script is
# broken (or, with --strict, has a warning). vesk-sim names each failed assertion on standard
# error as FILE:LINE: assertion failed: MESSAGE.
set -uo pipefail
sim=${VESK_SIM:-build/native/vesk-sim}
status=0
for script in "$@"; do
  report=$("$sim" --strict --json "$script" 2>&1 >/dev/null)
  code=$?
  if [ "$code" -eq 0 ]; then
    echo "ok      $script"
  else
    echo "FAILED  $script (exit $code)"
    printf '%s\n' "$report" | grep -v ': warning: ' | sed 's/^/        /'
    status=1
  fi
done
exit $status
