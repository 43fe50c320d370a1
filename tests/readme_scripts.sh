#!/bin/sh
# Runs every ```vsk block of the README through vesk-sim: each must be a valid script as printed
# (exit 0 or 1, never 2). Usage: readme_scripts.sh README VESK_SIM [EMULATOR...]
set -eu
readme=$1
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
awk -v dir="$dir" '
  /^```vsk$/ { n++; file = dir "/block" n ".vsk"; inside = 1; next }
  /^```$/ && inside { inside = 0; close(file); next }
  inside { print > file }
' "$readme"
count=0
for block in "$dir"/block*.vsk; do
  [ -e "$block" ] || { echo "no vsk blocks in $readme" >&2; exit 1; }
  count=$((count + 1))
  status=0
  "$@" "$block" > "$dir/out" 2> "$dir/err" || status=$?
  if [ "$status" -eq 2 ]; then
    echo "README block $count does not run as printed:" >&2
    cat "$dir/err" >&2
    exit 1
  fi
done
echo "$count README script blocks run as printed"
