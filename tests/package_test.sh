#!/usr/bin/env bash
# The shipped artifacts: the package holds exactly the two binaries, the
# controls' Library icons and the help pages at their fixed paths; each binary exports only
# REALPluginMain; the DLL imports only system DLLs.
set -euo pipefail
dll=$1 so=$2 root=$3 inspector=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$dll" ] || fail "$dll is missing (build the windows preset first)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=$work/NSText.xojo_plugin
"$root/scripts/icons.sh" "$root/icons" "$work/ide/Controls Palette" >/dev/null
"$inspector" --format html --out "$work/ide/Help" "$so" >/dev/null
"$root/scripts/package.sh" "$dll" "$so" "$out" "$work/ide" >/dev/null
entries=$(unzip -Z1 "$out" | LC_ALL=C sort)
palette="NSText/IDE Resources/Controls Palette"
help="NSText/IDE Resources/Help"
pages=()
for page in DesktopNSSearchFieldControlQZV DesktopNSSecureTextFieldControlQZV DesktopNSTextFieldControlQZV \
            DesktopNSTextViewControlQZV NSLayoutManagerQZV NSSearchFieldControlQZV NSSearchFieldQZV \
            NSSecureTextFieldControlQZV NSSecureTextFieldQZV NSTextContainerQZV NSTextFieldControlQZV \
            NSTextFieldQZV NSTextFinderQZV NSTextQZV NSTextStorageQZV NSTextViewControlQZV NSTextViewQZV \
            diagnostics extensions index; do
  pages+=("$help/$page.html")
done
expected=$(printf '%s\n' "NSText/Build Resources/Linux x86-64/NSText.so" \
                         "NSText/Build Resources/Windows x86-64/NSText.dll" \
  "$palette/40009-library-large.tiff" "$palette/40009-library-small.tiff" "$palette/40009.bmp" "$palette/40009mask.bmp" \
  "$palette/40010-library-large.tiff" "$palette/40010-library-small.tiff" "$palette/40010.bmp" "$palette/40010mask.bmp" \
  "$palette/40011-library-large.tiff" "$palette/40011-library-small.tiff" "$palette/40011.bmp" "$palette/40011mask.bmp" \
  "${pages[@]}" | LC_ALL=C sort)
[ "$entries" = "$expected" ] || fail "package entries: $entries"
unzip -p "$out" "NSText/Build Resources/Windows x86-64/NSText.dll" | cmp -s - "$dll" || fail "dll differs"
for f in "$work/ide/Controls Palette"/*; do
  unzip -p "$out" "$palette/$(basename "$f")" | cmp -s - "$f" || fail "$(basename "$f") differs"
done
for f in "$work/ide/Help"/*; do
  unzip -p "$out" "$help/$(basename "$f")" | cmp -s - "$f" || fail "$(basename "$f") differs"
done

exports=$(nm -D --defined-only "$so" | awk '{print $3}')
[ "$exports" = "REALPluginMain" ] || fail "so exports: $exports"

dump=$(x86_64-w64-mingw32-objdump -p "$dll")
dllexports=$(echo "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | grep -v 'Table' | grep -o '\] .*' | cut -c3-)
[ "$dllexports" = "REALPluginMain" ] || fail "dll exports: $dllexports"
imports=$(echo "$dump" | awk '/DLL Name:/ {print $3}' | sort | tr '\n' ' ')
[ "$imports" = "KERNEL32.dll msvcrt.dll " ] || fail "dll imports: $imports"
echo "package, exports and imports as required (1 passed, 0 failed)"
