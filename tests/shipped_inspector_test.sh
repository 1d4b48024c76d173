#!/usr/bin/env bash
# The inspector as shipped in DIST (scripts/ship_inspector.sh): the Linux
# x86-64 tool links only the C library's own libraries and needs no symbol
# of a glibc newer than the floor of the plugin's Linux x86-64 edition
# (editions.txt); the Windows x86-64 tool
# imports only system DLLs; each reads the plugin of its system whole; the
# manual names every option the tool's --help does.
#   tests/shipped_inspector_test.sh DIST PLUGIN_SO PLUGIN_DLL
set -uo pipefail
dist=$1 so=$2 dll=$3
passed=0 failed=0
check() {  # check NAME CONDITION-COMMAND...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $name" >&2; fi
}
linux=$dist/xojo-plugin-inspector windows=$dist/xojo-plugin-inspector.exe manual=$dist/xojo-plugin-inspector.md
for f in "$linux" "$windows" "$manual"; do
  [ -f "$f" ] || { echo "FAIL: $f is missing (make dist-inspector)"; exit 1; }
done

glibc_floor=$("$(dirname "$0")/../scripts/editions.sh" floor "Linux x86-64" glibc)
header=$(readelf -h "$linux")
check "linux: an x86-64 executable" grep -qE "Machine: +Advanced Micro Devices X86-64$" <<<"$header"
needed=$(readelf -d "$linux" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
  grep -vE '^(libc\.so\.6|libm\.so\.6|libdl\.so\.2|libpthread\.so\.0)$' || true)
check "linux: only the C library's own libraries (not: $needed)" test -z "$needed"
newer=$(readelf --dyn-syms -W "$linux" | awk '$7 == "UND" {print $8}' |
  sed -n 's/^\([^@]*\)@GLIBC_\([0-9.]*\).*/\2 \1/p' | while read -r version symbol; do
    [ "$(printf '%s\n' "$version" "$glibc_floor" | sort -V | tail -n 1)" = "$glibc_floor" ] || echo "$symbol@GLIBC_$version"
  done)
check "linux: no symbol of a glibc newer than $glibc_floor (not: $newer)" test -z "$newer"
check "linux: reads the plugin whole" test "$("$linux" --format json "$so" | jq '.registered | length')" = 26
check "linux: refuses a FIFO without waiting" bash -c "mkfifo '$dist/.fifo' && timeout 10 '$linux' '$dist/.fifo' 2>&1 | grep -q 'not a regular file'; s=\$?; rm -f '$dist/.fifo'; exit \$s"

dump=$(x86_64-w64-mingw32-objdump -p "$windows")
check "windows: an x86-64 executable" grep -q "file format pei-x86-64" <<<"$(x86_64-w64-mingw32-objdump -f "$windows")"
imports=$(awk '/DLL Name:/ {print $3}' <<<"$dump" | sort | grep -viE '^(KERNEL32|msvcrt|ADVAPI32|USER32|SHELL32|WS2_32|bcrypt)\.dll$' || true)
check "windows: only system DLLs (not: $imports)" test -z "$imports"
if command -v wine >/dev/null; then
  # In the prefix's temporary directory, which the Windows inspector suites
  # watch, only while neither runs.
  check "windows: reads the plugin whole" test "$(flock "${WINEPREFIX:?}/.inspector-temp.lock" \
    wine "$windows" --format json "$dll" 2>/dev/null | jq '.registered | length')" = 26
fi

for option in $("$linux" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
  check "the manual names $option" grep -qF -- "\`$option" "$manual"
done
echo "shipped inspector: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
