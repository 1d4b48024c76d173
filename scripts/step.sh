#!/usr/bin/env bash
# Runs one step of `make` quietly: its output goes to build/logs/STEP.log,
# and the step prints one line, its name and time; on failure it names the
# log and shows its first errors and last lines, and fails.
#   scripts/step.sh STEP COMMAND [ARG...]
set -uo pipefail
step=$1; shift
root=$(cd "$(dirname "$0")/.." && pwd)
logs=$root/build/logs
mkdir -p "$logs"
log=$logs/$step.log
start=$(date +%s)
"$@" >"$log" 2>&1
status=$?
seconds=$(( $(date +%s) - start ))
if [ $status -ne 0 ]; then
  printf '%-28s FAILED after %d s (exit %d); the whole log: %s\n' "$step" "$seconds" "$status" "$log"
  grep -m 5 -iE '(fatal )?error:|error [0-9]|fail|no such file|not found' "$log" | sed 's/^/  | /'
  echo "  ..."
  tail -n 15 "$log" | sed 's/^/  | /'
  exit $status
fi
printf '%-28s %4d s\n' "$step" "$seconds"
