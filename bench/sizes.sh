#!/usr/bin/env bash
# The stripped size of every shipped binary beside its budget in editions.txt
# (200 KB for Windows arm64, whose C++ runtime, libc++ with its own unwinder,
# is the largest; 160 KB for each of the others). Fails when a binary is over
# its budget, and when an edition of editions.txt is not given.
#   bench/sizes.sh FOLDER=BINARY...   (as scripts/package.sh takes them)
#   bench/sizes.sh                    every edition's binary as editions.txt
#                                     places it in the project
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
editions=$root/scripts/editions.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ $# -eq 0 ]; then
  while read -r folder; do set -- "$@" "$folder=$root/$("$editions" get "$folder" binary)"; done \
    < <("$editions" folders)
fi
over=0 given=0
printf '%-16s %10s %s\n' "Edition" "Bytes" ""
for pair in "$@"; do
  target=${pair%%=*} file=${pair#*=}
  strip=$("$editions" get "$target" strip)
  budget=$("$editions" get "$target" budget)
  command -v "$strip" >/dev/null || { echo "$0: $strip is missing (scripts/deps.sh)" >&2; exit 1; }
  "$strip" -o "$work/stripped" "$file"
  size=$(stat -c %s "$work/stripped")
  note="(budget $budget)"
  [ "$size" -le "$budget" ] || { note="OVER the budget of $budget"; over=1; }
  printf '%-16s %10s %s\n' "$target" "$size" "$note"
  given=$((given + 1))
done
[ "$given" -eq "$("$editions" folders | wc -l)" ] || { echo "$0: not every edition of editions.txt given" >&2; exit 1; }
exit $over
