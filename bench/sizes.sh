#!/usr/bin/env bash
# The stripped size of every shipped binary, as packaged, and the budget of
# each DLL (204,800 bytes). Fails when a DLL is over it.
#   bench/sizes.sh TARGET=BINARY...   (as scripts/package.sh takes them)
set -euo pipefail
budget=204800
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
over=0
printf '%-16s %10s %s\n' "Edition" "Bytes" ""
for pair in "$@"; do
  target=${pair%%=*} file=${pair#*=}
  case $target in
    "Windows") strip=i686-w64-mingw32-strip ;;
    "Windows x86-64") strip=x86_64-w64-mingw32-strip ;;
    "Linux X86") strip=i686-linux-gnu-strip ;;
    "Linux x86-64") strip=strip ;;
    "Linux ARM") strip=arm-linux-gnueabihf-strip ;;
    "Linux arm64") strip=aarch64-linux-gnu-strip ;;
    *) echo "$0: unknown target $target" >&2; exit 2 ;;
  esac
  "$strip" -o "$work/stripped" "$file"
  size=$(stat -c %s "$work/stripped")
  note=""
  case $target in
    Windows*) note="(budget $budget)"; [ "$size" -le $budget ] || { note="OVER the budget of $budget"; over=1; } ;;
  esac
  printf '%-16s %10s %s\n' "$target" "$size" "$note"
done
exit $over
