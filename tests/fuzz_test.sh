#!/usr/bin/env bash
# scripts/fuzz.sh on fuzz targets of our own with findings planted in them
# (tests/fixtures/planted_fuzz.cpp): a crash, and in fork mode also a hang
# and an out-of-memory that happen once in the whole run, each make it exit
# 1 naming the finding; a target that finds nothing exits 0, in fork mode
# too; a duration that is not a whole number of seconds above 0, an unknown
# target and a target without a seed folder are refused with status 2, not
# reported as a finding.
#   tests/fuzz_test.sh ROOT CLANG++
set -uo pipefail
root=$1 cxx=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build
mkdir -p "$build/fuzz"
for kind in crash hang oom nothing; do
  "$cxx" -g -O1 -fsanitize=fuzzer,address "-DPLANTED_${kind^^}" "$root/tests/fixtures/planted_fuzz.cpp" \
    -o "$build/fuzz/${kind}_fuzz" || { echo "FAIL: the planted $kind target does not build"; exit 1; }
  mkdir -p "$work/seeds/$kind"
  echo A >"$work/seeds/$kind/a"
done
cp "$build/fuzz/nothing_fuzz" "$build/fuzz/unseeded_fuzz"

# What the run is | its arguments | the status it must end with | a text its output must hold
cases=(
  "a crash|10 crash_fuzz|1|FINDING in crash_fuzz"
  "a crash in fork mode|10 crash_fuzz -fork=2|1|FINDING in crash_fuzz"
  "a hang, once, in fork mode|30 hang_fuzz -fork=2 -timeout=1|1|findings/hang_fuzz-timeout-"
  "an out-of-memory, once, in fork mode|30 oom_fuzz -fork=2 -rss_limit_mb=256|1|findings/oom_fuzz-oom-"
  "nothing to find|2 nothing_fuzz|0|== nothing_fuzz for 2s"
  "nothing to find in fork mode|3 nothing_fuzz -fork=2|0|== nothing_fuzz for 3s"
  "a duration that is no number|ten nothing_fuzz|2|the duration \"ten\" is not a whole number of seconds above 0"
  "a duration of 0 (no limit to libFuzzer)|0 nothing_fuzz|2|the duration \"0\" is not a whole number of seconds above 0"
  "an unknown target|2 absent_fuzz|2|no fuzz target absent_fuzz"
  "a target without seeds|2 unseeded_fuzz|2|unseeded_fuzz has no seed folder $work/seeds/unseeded"
)
passed=0 failed=0 n=0
for case in "${cases[@]}"; do
  IFS='|' read -r what args want text <<<"$case"
  n=$((n + 1))
  read -ra argv <<<"$args"
  # A bounded run: a duration that slipped through would otherwise never end.
  NSTEXT_FUZZ_BUILD=$build NSTEXT_FUZZ_SEEDS=$work/seeds PLANTED_MARKER=$work/marker-$n \
    timeout 120 "$root/scripts/fuzz.sh" "${argv[@]}" >"$work/out" 2>&1
  status=$?
  if [ "$status" -eq "$want" ] && grep -qF -- "$text" "$work/out" &&
     { [ "$want" -ne 2 ] || ! grep -q FINDING "$work/out"; }; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $what (scripts/fuzz.sh $args): exit $status, not $want, or no \"$text\" in:"
    tail -n 15 "$work/out" | sed 's/^/  | /'
  fi
done
echo "fuzz script: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
