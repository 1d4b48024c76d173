#!/usr/bin/env bash
# The stripped size of every shipped binary, as packaged, beside its budget:
# 200 KB (204,800 bytes) for Windows arm64, whose C++ runtime (libc++ with its
# own unwinder) is the largest, and 160 KB (163,840 bytes) for each of the
# others. Fails when a binary is over its budget.
#   bench/sizes.sh TARGET=BINARY...   (as scripts/package.sh takes them)
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
over=0
printf '%-16s %10s %s\n' "Edition" "Bytes" ""
for pair in "$@"; do
  target=${pair%%=*} file=${pair#*=}
  case $target in
    "Windows") strip=i686-w64-mingw32-strip ;;
    "Windows x86-64") strip=x86_64-w64-mingw32-strip ;;
    "Windows arm64") strip=llvm-strip-14 ;;  # binutils 2.40 has no arm64 PE
    "Linux X86") strip=i686-linux-gnu-strip ;;
    "Linux x86-64") strip=strip ;;
    "Linux ARM") strip=arm-linux-gnueabihf-strip ;;
    "Linux arm64") strip=aarch64-linux-gnu-strip ;;
    *) echo "$0: unknown target $target" >&2; exit 2 ;;
  esac
  "$strip" -o "$work/stripped" "$file"
  size=$(stat -c %s "$work/stripped")
  case $target in
    "Windows arm64") budget=204800 ;;
    *) budget=163840 ;;
  esac
  note="(budget $budget)"
  [ "$size" -le $budget ] || { note="OVER the budget of $budget"; over=1; }
  printf '%-16s %10s %s\n' "$target" "$size" "$note"
done
exit $over
