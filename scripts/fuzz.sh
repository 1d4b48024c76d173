#!/usr/bin/env bash
# Runs every fuzz target (or the one named) for SECONDS each, starting from
# its committed seed corpus. New inputs go to build/fuzz/corpus/<target>,
# never into the seeds. Stops at the first finding, which libFuzzer writes
# to the build's findings/ folder (build/fuzz/findings/). A finding is an
# input that crashed, hung or ran out of memory: libFuzzer's failure, or any
# file it wrote to findings/ during the run, whatever its exit status (in
# fork mode, -fork=N, it goes on past a hang or an out-of-memory in one job
# and exits with the status of the last). Exits 0 when every target ran
# clean, 1 on a finding, 2 on bad usage (a duration that is not a whole
# number of seconds above 0, an unknown target, a target without a seed
# folder) or a missing build.
#   scripts/fuzz.sh SECONDS [TARGET] [extra libFuzzer flags, such as -fork=8...]
# NSTEXT_FUZZ_BUILD names another build of the targets (build/fuzz-x86: the
# Linux X86 edition's data model), NSTEXT_FUZZ_SEEDS another folder of seed
# folders (default fuzz/corpus). AddressSanitizer keeps 32 MB of freed
# memory in quarantine unless ASAN_OPTIONS says otherwise (the default
# 256 MB halves the runs per second of a long run).
set -euo pipefail
usage() { echo "scripts/fuzz.sh: $*" >&2; echo "usage: scripts/fuzz.sh SECONDS [TARGET] [libFuzzer flags...]" >&2; exit 2; }
[ $# -gt 0 ] || usage "no duration"
seconds=$1; shift
[[ $seconds =~ ^[1-9][0-9]*$ ]] || usage "the duration \"$seconds\" is not a whole number of seconds above 0"
only=""
if [ $# -gt 0 ] && [[ $1 != -* ]]; then only=$1; shift; fi
root=$(cd "$(dirname "$0")/.." && pwd)
out=${NSTEXT_FUZZ_BUILD:-$root/build/fuzz}
bin=$out/fuzz
seedroot=${NSTEXT_FUZZ_SEEDS:-$root/fuzz/corpus}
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
for target in "${targets[@]}"; do
  name=$(basename "$target")
  [ -d "$seedroot/${name%_fuzz}" ] ||
    usage "$name has no seed folder $seedroot/${name%_fuzz} (commit at least one input there)"
done

mkdir -p "$out/findings"
# What libFuzzer writes to findings/ from here on is this run's.
since=$(mktemp "$out/.fuzz-start.XXXXXX")
trap 'rm -f "$since"' EXIT
status=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  seeds=$seedroot/${name%_fuzz}
  work=$out/corpus/${name%_fuzz}
  mkdir -p "$work"
  echo "== $name for ${seconds}s"
  failed=0
  "$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
    -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0 \
    -artifact_prefix="$out/findings/$name-" "$@" "$work" "$seeds" \
    >"$out/$name.log" 2>&1 || failed=$?
  found=$(find "$out/findings" -maxdepth 1 -type f -name "$name-*" -newer "$since" | sort)
  if [ "$failed" -ne 0 ] || [ -n "$found" ]; then
    echo "FINDING in $name (exit $failed); see $out/$name.log and $out/findings/:"
    [ -z "$found" ] || sed 's/^/  /' <<<"$found"
    tail -40 "$out/$name.log"
    status=1
    break
  fi
  # A clean run's last figures (fork mode reports them differently).
  grep -E "^stat::(number_of_executed_units|average_exec_per_sec)|DONE|fuzzed for" \
    "$out/$name.log" | tail -3 || true
done
exit $status
