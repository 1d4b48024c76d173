#!/usr/bin/env bash
# Instructions executed inside the library for one start-up and one call of
# each kind, counted by valgrind's callgrind (repeatable, unlike time), with
# the host's own work taken out, and the heap allocations made during each,
# against bench/budgets.txt. Fails on a budget or an allowance missed, on a
# call without a row or a row without a call, and on any measurement that
# is missing or not a number. The counting program's data model (its ELF
# class) chooses the budgets: x86-64 or i686.
#   bench/count.sh BUILD_DIR
set -euo pipefail
build=${1:-build/linux}
here=$(cd "$(dirname "$0")" && pwd)
table=$here/budgets.txt
count=$build/nstext_count
fail() { echo "bench/count.sh: $*" >&2; exit 1; }
[ -x "$count" ] || fail "no counting program at $count (build its preset first)"
case $(od -An -tu1 -j4 -N1 "$count" | tr -d ' ') in
  2) model=x86-64 column=2 ;;
  1) model=i686 column=3 ;;
  *) fail "$count is not an ELF program" ;;
esac
for tool in valgrind callgrind_annotate; do
  command -v "$tool" >/dev/null || fail "$tool is missing (package: valgrind)"
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

number() { [[ $1 =~ ^[0-9]+$ ]]; }

# The table: call -> instruction budget, allowance.
declare -A budget=() allowed=()
while IFS='|' read -r call wide narrow allocations; do
  call=$(echo "$call" | sed -E 's/^ +| +$//g')
  [ -z "$call" ] || [[ $call == \#* ]] && continue
  [ $column = 2 ] && instructions=$wide || instructions=$narrow
  budget[$call]=$(echo "$instructions" | sed -E 's/^ +| +$//g')
  allowed[$call]=$(echo "$allocations" | sed -E 's/^ +| +$//g')
  number "${allowed[$call]}" || fail "$table: the allowance of \"$call\" is not a number"
done <"$table"

calls=()
while IFS= read -r call; do [ "$call" = baseline ] || calls+=("$call"); done < <("$count" --list)
[ ${#calls[@]} -gt 0 ] || fail "$count lists no call"
for call in "${calls[@]}"; do [ -n "${allowed[$call]+x}" ] || fail "no row in $table for \"$call\""; done
# (A set, not a pipe into grep -q: under pipefail the writer's SIGPIPE, when
# grep stops at an early match, would count as no match now and then.)
declare -A measured=()
for call in "${calls[@]}"; do measured[$call]=1; done
for call in "${!allowed[@]}"; do
  [ -n "${measured[$call]+x}" ] || fail "$table names \"$call\", which $count does not measure"
done

# measure CALL: prints "total host allocations lookups", every one a number.
measure() {
  local out=$tmp/cg.out total host alloc lookups
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" \
    "$count" "$1" >"$tmp/stdout" 2>"$tmp/stderr" || fail "counting \"$1\" failed: $(tail -n 3 "$tmp/stderr")"
  total=$(awk '/^totals:/ {print $2}' "$out")
  # The minimal host's entry points and the user's handler, inclusive; the
  # lookup table they share is inside Resolve already.
  host=$(callgrind_annotate --inclusive=yes --threshold=100 "$out" 2>/dev/null |
    { grep -E '^ *[0-9,]+ .*minihost::.*\]$' || true; } |
    { grep -v -e 'Entries()' -e 'Reset(' -e 'Object()' || true; } |
    awk '{gsub(",", "", $1); s += $1} END {print s + 0}')
  alloc=$(awk '/^allocations/ {print $2}' "$tmp/stdout")
  lookups=$(awk '/^most lookups/ {print $NF}' "$tmp/stdout")
  for v in "$total" "$host" "$alloc" "$lookups"; do
    number "$v" || fail "counting \"$1\" gave no number where one belongs (\"$v\")"
  done
  echo "$total $host $alloc $lookups"
}

read -r base _ _ _ < <(measure baseline)
declare -A library=()
status=0
echo "instructions on the $model data model ($count):"
printf '%-32s %12s %10s %12s %14s %26s\n' "call" "library" "host" "allocations" "resolved (max)" "budget (library)"
for call in "${calls[@]}"; do
  read -r total host alloc lookups < <(measure "$call")
  library[$call]=$((total - base - host))
  mark=""
  [ "$alloc" -le "${allowed[$call]}" ] || { mark=" ALLOCATES (${allowed[$call]} allowed)"; status=1; }
  limit="" rule=${budget[$call]}
  if number "$rule"; then
    limit=$rule
  elif [[ $rule =~ ^([0-9]+)\ \+\ (.+)$ ]]; then
    other=${BASH_REMATCH[2]}
    [ -n "${library[$other]+x}" ] || fail "the budget of \"$call\" names \"$other\", which is not measured before it"
    limit=$((BASH_REMATCH[1] + library[$other]))
  else
    fail "$table: the $model budget \"$rule\" of \"$call\" is neither a number nor N + CALL"
  fi
  [ "${library[$call]}" -le "$limit" ] || { mark="$mark OVER BUDGET"; status=1; }
  shown="<= $limit"
  number "$rule" || shown="<= $limit ($rule)"
  printf '%-32s %12d %10d %12s %14s %26s%s\n' "$call" "${library[$call]}" "$host" \
    "$alloc/${allowed[$call]}" "$lookups" "${shown:--}" "$mark"
done
echo "(library = instructions in the plugin and the C library it calls, less the host's entry points and a baseline call; allocations = heap allocations during the call / allowed by the design)"
exit $status
