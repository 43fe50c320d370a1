# What the benches that time whole processes share; sourced, not run.
# A run is timed by the shell's own clock: a `date` in a command substitution after each run put
# its own start (a few milliseconds) into every time measured, and so pulled every ratio towards 1.

# Runs a command and appends its time in nanoseconds (to the microsecond) to the file FILE; returns
# the command's status. Usage: timed FILE COMMAND [ARG...]
timed() {
  local file=$1 start end status=0
  shift
  start=${EPOCHREALTIME/[.,]/}
  "$@" || status=$?
  end=${EPOCHREALTIME/[.,]/}
  echo $(( (end - start) * 1000 )) >> "$file"
  return "$status"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms() { awk -v n="$1" 'BEGIN { printf "%.1f", n / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
