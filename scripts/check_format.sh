#!/usr/bin/env bash
# Every C and C++ source of the tree is as clang-format writes it by the
# tree's .clang-format (hand-aligned tables stand between clang-format off and
# on). Fails naming each file that is not, with the first lines it would
# change; `scripts/check_format.sh --fix ROOT` rewrites them in place.
#   scripts/check_format.sh [--fix] ROOT
set -euo pipefail
fix=
[ "${1:-}" != --fix ] || { fix=1; shift; }
root=${1:-.}
cd "$root"
format=$(command -v clang-format-14) || { echo "FAIL: clang-format-14 is not installed" >&2; exit 1; }
[ -f .clang-format ] || { echo "FAIL: no .clang-format in $root" >&2; exit 1; }
mapfile -t files < <(find . \( -path ./build -o -path ./dist -o -path ./.git -o -name 'build-*' \) -prune -o \
  -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print | sort)
[ ${#files[@]} -gt 0 ] || { echo "FAIL: no sources found under $root" >&2; exit 1; }
if [ -n "$fix" ]; then
  "$format" -i --style=file "${files[@]}"
  exit 0
fi
bad=0
for f in "${files[@]}"; do
  if ! diff -q "$f" <("$format" --style=file "$f") >/dev/null; then
    echo "FAIL: ${f#./} is not formatted (scripts/check_format.sh --fix .):" >&2
    diff -u "$f" <("$format" --style=file "$f") | sed -n '3,12p' >&2
    bad=1
  fi
done
[ $bad = 0 ] && echo "ok: ${#files[@]} sources formatted"
exit $bad
