#!/usr/bin/env bash
# Runs every fuzz target (or the one named) for SECONDS each, starting from
# its committed seed corpus. New inputs go to build/fuzz/corpus/<target>,
# never into the seeds. Stops at the first finding, which libFuzzer writes
# to build/fuzz/findings/. Exits 0 when every target ran clean, 1 on a
# finding, 2 on an unknown target or a missing build.
#   scripts/fuzz.sh SECONDS [TARGET] [extra libFuzzer flags, such as -fork=8...]
# NSTEXT_FUZZ_BUILD names another build of the targets (build/fuzz-x86: the
# Linux X86 edition's data model). AddressSanitizer keeps 32 MB of freed
# memory in quarantine unless ASAN_OPTIONS says otherwise (the default
# 256 MB halves the runs per second of a long run).
set -euo pipefail
seconds=${1:-60}; shift || true
only=""
if [ $# -gt 0 ] && [[ $1 != -* ]]; then only=$1; shift; fi
root=$(cd "$(dirname "$0")/.." && pwd)
out=${NSTEXT_FUZZ_BUILD:-$root/build/fuzz}
bin=$out/fuzz
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=32}

targets=()
for target in "$bin"/*_fuzz; do [ -x "$target" ] && targets+=("$target"); done
if [ ${#targets[@]} -eq 0 ]; then
  echo "scripts/fuzz.sh: no fuzz targets in $bin (make build-fuzz first)" >&2
  exit 2
fi
if [ -n "$only" ] && [ ! -x "$bin/$only" ]; then
  echo "scripts/fuzz.sh: no fuzz target $only in $bin; there are: $(basename -a "${targets[@]}" | tr '\n' ' ')" >&2
  exit 2
fi
[ -z "$only" ] || targets=("$bin/$only")

mkdir -p "$out/findings"
status=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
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
    break
  fi
  # A clean run's last figures (fork mode reports them differently).
  grep -E "^stat::(number_of_executed_units|average_exec_per_sec)|DONE|fuzzed for" \
    "$out/$name.log" | tail -3 || true
done
exit $status
