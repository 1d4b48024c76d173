#!/usr/bin/env bash
# Runs every fuzz target (or the one named) for SECONDS each, starting from
# its committed seed corpus. New inputs go to build/fuzz/corpus/<target>,
# never into the seeds. Stops at the first finding, which libFuzzer writes
# to build/fuzz/findings/.
#   scripts/fuzz.sh SECONDS [TARGET] [extra libFuzzer flags...]
# NSTEXT_FUZZ_BUILD names another build of the targets (build/fuzz-x86: the
# Linux X86 edition's data model).
set -euo pipefail
seconds=${1:-60}; shift || true
only=${1:-}; [ $# -gt 0 ] && shift
root=$(cd "$(dirname "$0")/.." && pwd)
out=${NSTEXT_FUZZ_BUILD:-$root/build/fuzz}
bin=$out/fuzz
mkdir -p "$out/findings"
status=0
for target in "$bin"/*_fuzz; do
  name=$(basename "$target")
  [ -n "$only" ] && [ "$name" != "$only" ] && continue
  seeds=$root/fuzz/corpus/${name%_fuzz}
  work=$out/corpus/${name%_fuzz}
  mkdir -p "$work"
  echo "== $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
      -artifact_prefix="$out/findings/$name-" "$@" "$work" "$seeds" \
      >"$out/$name.log" 2>&1; then
    echo "FINDING in $name; see $out/$name.log and $out/findings/"
    tail -40 "$out/$name.log"
    status=1
  fi
  grep -E "^stat::(number_of_executed_units|average_exec_per_sec)|DONE" "$out/$name.log" | tail -3
done
exit $status
