#!/usr/bin/env bash
# Instructions executed inside the library for one start-up and one call of
# each kind, counted by valgrind's callgrind (repeatable, unlike time), with
# the host's own work taken out, beside the budgets.
#   bench/count.sh BUILD_DIR
set -euo pipefail
build=${1:-build/linux}
count=$build/nstext_count
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

measure() {  # measure NAME: prints "library host allocations allowed lookups"
  local out=$tmp/cg.out
  if ! valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" \
      "$count" "$1" >"$tmp/stdout" 2>/dev/null; then
    echo "failed"
    return
  fi
  local total host
  total=$(awk '/^totals:/ {print $2}' "$out")
  # The minimal host's entry points and the user's handler, inclusive; the
  # lookup table they share is inside Resolve already.
  host=$(callgrind_annotate --inclusive=yes --threshold=100 "$out" 2>/dev/null |
    { grep -E '^ *[0-9,]+ .*minihost::.*\]$' || true; } |
    { grep -v -e 'Entries()' -e 'Reset(' -e 'Object()' || true; } |
    awk '{gsub(",", "", $1); s += $1} END {print s + 0}')
  local alloc allowed lookups
  alloc=$(awk '/^allocations/ {print $2}' "$tmp/stdout")
  allowed=$(awk '/^allowed/ {print $2}' "$tmp/stdout")
  lookups=$(awk '/^most lookups/ {print $NF}' "$tmp/stdout")
  echo "$total $host $alloc $allowed ${lookups:--}"
}

budget() {
  case "$1" in
    "start-up 2021.03, switch off") echo "<= 50000" ;;
    "stub member call") echo "<= 10" ;;
    "traced callback, switch off") echo "<= 15 + neutral work" ;;
    *) echo "-" ;;
  esac
}

read -r base _ _ _ _ < <(measure baseline)
printf '%-32s %12s %10s %12s %14s %22s\n' "call" "library" "host" "allocations" "resolved (max)" "budget (library)"
status=0
while IFS= read -r name; do
  [ "$name" = baseline ] && continue
  read -r total host alloc allowed lookups < <(measure "$name")
  if [ "$total" = failed ]; then
    printf '%-32s %12s\n' "$name" "FAILED"
    status=1
    continue
  fi
  library=$((total - base - host))
  mark=""
  [ "$alloc" -gt "$allowed" ] && { mark=" ALLOCATES ($allowed allowed)"; status=1; }
  case "$(budget "$name")" in
    "<= "[0-9]*) limit=$(budget "$name" | awk '{print $2}')
      [ "$(budget "$name" | wc -w)" -eq 2 ] && [ "$library" -gt "$limit" ] && { mark="$mark OVER BUDGET"; status=1; } ;;
  esac
  printf '%-32s %12d %10d %12s %14s %22s%s\n' "$name" "$library" "$host" "$alloc/$allowed" "$lookups" "$(budget "$name")" "$mark"
done < <("$count" --list)
echo "(library = instructions in the plugin and the C library it calls, less the host's entry points and a baseline call; allocations = heap allocations during the call / allowed by the design)"
exit $status
