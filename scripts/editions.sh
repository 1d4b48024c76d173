#!/usr/bin/env bash
# Reads editions.txt, the one list of the editions.
#   scripts/editions.sh folders        one folder name a line, in order
#   scripts/editions.sh pairs          'FOLDER=BINARY' ..., quoted for a shell
#   scripts/editions.sh get FOLDER COLUMN
#                                      preset, binary, strip, machine, budget, floor
#                                      or inspector
#   scripts/editions.sh column COLUMN  every edition's COLUMN, one a line
#   scripts/editions.sh find COLUMN VALUE
#                                      the folder of the edition whose COLUMN
#                                      is VALUE
#   scripts/editions.sh floor FOLDER NAME
#                                      the version that follows NAME (glibc,
#                                      gcc, windows) in the edition's floor
# Fails, naming the line, on a row without its eight columns.
set -euo pipefail
list=$(cd "$(dirname "$0")/.." && pwd)/editions.txt
columns=(folder preset binary strip machine budget floor inspector)

rows() {
  local n=0 line
  while IFS= read -r line; do
    n=$((n + 1))
    [[ $line =~ ^[[:space:]]*(#|$) ]] && continue
    local IFS='|' fields=() field out=()
    read -ra fields <<<"$line"
    [ ${#fields[@]} -eq ${#columns[@]} ] ||
      { echo "scripts/editions.sh: editions.txt line $n has ${#fields[@]} columns, not ${#columns[@]}" >&2; exit 1; }
    for field in "${fields[@]}"; do
      field=${field#"${field%%[![:space:]]*}"}; out+=("${field%"${field##*[![:space:]]}"}")
    done
    (IFS=$'\t'; echo "${out[*]}")
  done <"$list"
}

column() {
  local i
  for i in "${!columns[@]}"; do [ "${columns[$i]}" = "$1" ] && { echo $((i + 1)); return; }; done
  echo "scripts/editions.sh: no column $1 (${columns[*]})" >&2; exit 2
}

case "${1:-}" in
  folders) rows | cut -f1 ;;
  pairs) rows | while IFS=$'\t' read -r folder _ binary _; do printf "'%s=%s' " "$folder" "$binary"; done; echo ;;
  get)
    [ $# -eq 3 ] || { echo "usage: scripts/editions.sh get FOLDER COLUMN" >&2; exit 2; }
    c=$(column "$3")
    value=$(rows | awk -F'\t' -v f="$2" -v c="$c" '$1 == f {print $c}')
    [ -n "$value" ] || { echo "scripts/editions.sh: no edition $2" >&2; exit 1; }
    echo "$value" ;;
  column)
    [ $# -eq 2 ] || { echo "usage: scripts/editions.sh column COLUMN" >&2; exit 2; }
    c=$(column "$2")
    rows | cut -f"$c" ;;
  find)
    [ $# -eq 3 ] || { echo "usage: scripts/editions.sh find COLUMN VALUE" >&2; exit 2; }
    c=$(column "$2")
    value=$(rows | awk -F'\t' -v v="$3" -v c="$c" '$c == v {print $1}')
    [ -n "$value" ] || { echo "scripts/editions.sh: no edition whose $2 is $3" >&2; exit 1; }
    echo "$value" ;;
  floor)
    [ $# -eq 3 ] || { echo "usage: scripts/editions.sh floor FOLDER NAME" >&2; exit 2; }
    value=$("$0" get "$2" floor | awk -v n="$3" '{for (i = 1; i < NF; i += 2) if ($i == n) print $(i + 1)}')
    [ -n "$value" ] || { echo "scripts/editions.sh: the floor of $2 names no $3" >&2; exit 1; }
    echo "$value" ;;
  *) echo "usage: scripts/editions.sh folders | pairs | get FOLDER COLUMN | column COLUMN | find COLUMN VALUE | floor FOLDER NAME" >&2; exit 2 ;;
esac
