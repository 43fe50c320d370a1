#!/usr/bin/env bash
# The HTML reports in a real browser: a play's (several interpreters, a transfer, a freeze, switch
# and variable changes) and lint's (findings of several checks), each opened in headless Chromium
# from disk. The page's own self-test (#selftest) says what it drew and did: one timeline row per
# interpreter of the play, one marker per finding, a click on a span shows its lines, the switches'
# and variables' rows end at the final state, no console error; lint's filter by check shows that
# check's findings alone. A screenshot of each report is kept in OUT.
# Usage: tests/browser/report_test.sh VESK_SIM MAKE_GAME OUT
set -euo pipefail
sim=$1
make_game=$2
out=$3
game=$(mktemp -d)
profile=$(mktemp -d)
trap 'rm -rf "$game" "$profile"' EXIT
"$make_game" "$game" report
browser() {
  chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$profile" "$@" 2>/dev/null
}
passed=0
failed=0
check() {  # check WHAT CONDITION...
  local what=$1
  shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $what" >&2; fi
}
field() { sed -n "s/.*\"$1\":\([^,}]*\).*/\1/p" <<< "$2"; }

status=0
"$sim" play --json --frames 600 --report "$out/report-play.html" "$game" > "$game.json" || status=$?
check "play exits 1 for its freeze (got $status)" test "$status" -eq 1
check "the play found the freeze" grep -q '"kind":"freeze"' "$game.json"
page=$(browser --dump-dom "file://$out/report-play.html#selftest" | sed -n 's/.*<pre id="selftest">\([^<]*\)<\/pre>.*/\1/p')
echo "play report: $page"
check "the play report ran its self-test" test -n "$page"
rows=$(field rows "$page")
check "one timeline row per interpreter ($rows drawn)" test "$rows" = "$(field dataRows "$page")" -a "$rows" -ge 3
check "one marker per finding" test "$(field findingMarkers "$page")" = "$(field findings "$page")" -a "$(field findings "$page")" = 1
check "a click on a span shows its lines" test "$(field clickShowsLines "$page")" = true
check "the switches' and variables' rows end at the final state" grep -q '"valueMismatches":\[\]' <<< "$page"
check "the value rows are there" test "$(field valueRows "$page")" -ge 3
check "no console error" grep -q '"errors":\[\]' <<< "$page"
check "the transfer is in the report" grep -q "map 1 'Valley'\",\"map 2 'River'" "$out/report-play.html"
browser --window-size=1400,1000 --screenshot="$out/report-play.png" "file://$out/report-play.html"
check "a screenshot of the play report" test -s "$out/report-play.png"

status=0
"$sim" lint --report "$out/report-lint.html" "$game" > /dev/null || status=$?
check "lint exits 1 for its findings (got $status)" test "$status" -eq 1
page=$(browser --dump-dom "file://$out/report-lint.html#selftest" | sed -n 's/.*<pre id="selftest">\([^<]*\)<\/pre>.*/\1/p')
echo "lint report: $page"
check "the lint report ran its self-test" test -n "$page"
check "every finding group is shown ($(field shownGroups "$page"))" test "$(field shownGroups "$page")" = "$(field groups "$page")" -a "$(field groups "$page")" -ge 3
check "a filter by check shows that check's findings alone" test "$(field oneCheckGroups "$page")" = "$(field oneCheckExpected "$page")"
check "no console error" grep -q '"errors":\[\]' <<< "$page"
for id in jump-missing-label call-missing busy-loop; do
  check "lint's report holds $id" grep -q "\"check\":\"$id\"" "$out/report-lint.html"
done
browser --window-size=1400,1000 --screenshot="$out/report-lint.png" "file://$out/report-lint.html"
check "a screenshot of the lint report" test -s "$out/report-lint.png"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
