#!/usr/bin/env bash
# The shipped artifacts: the package holds exactly the seven binaries, the
# controls' Library icons and the help pages at their fixed paths; each binary is built for its
# folder's machine, exports only REALPluginMain and imports only the system's
# (Windows: KERNEL32 and msvcrt; Linux: the C library, its loader and the
# system's unwinder, libgcc_s), and no Linux edition needs a symbol of a glibc
# newer than the floor, 2.17.
#   tests/package_test.sh ROOT INSPECTOR TARGET=BINARY...   (the seven, as scripts/package.sh takes them)
set -euo pipefail
root=$1 inspector=$2; shift 2
fail() { echo "FAIL: $*" >&2; exit 1; }
declare -A binary=()
for pair in "$@"; do
  binary[${pair%%=*}]=${pair#*=}
  [ -f "${pair#*=}" ] || fail "${pair#*=} is missing (build its preset first)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=$work/NSText.xojo_plugin
"$root/scripts/icons.sh" "$root/icons" "$work/ide/Controls Palette" >/dev/null
"$inspector" --format html --out "$work/ide/Help" "${binary[Linux x86-64]}" >/dev/null
"$root/scripts/package.sh" "$out" --ide-resources "$work/ide" "$@" >/dev/null
entries=$(unzip -Z1 "$out" | LC_ALL=C sort)
build="NSText/Build Resources"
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
expected=$(printf '%s\n' \
  "$build/Linux ARM/NSText.so" "$build/Linux X86/NSText.so" "$build/Linux arm64/NSText.so" \
  "$build/Linux x86-64/NSText.so" "$build/Windows arm64/NSText.dll" "$build/Windows x86-64/NSText.dll" \
  "$build/Windows/NSText.dll" \
  "$palette/40009-library-large.tiff" "$palette/40009-library-small.tiff" "$palette/40009.bmp" "$palette/40009mask.bmp" \
  "$palette/40010-library-large.tiff" "$palette/40010-library-small.tiff" "$palette/40010.bmp" "$palette/40010mask.bmp" \
  "$palette/40011-library-large.tiff" "$palette/40011-library-small.tiff" "$palette/40011.bmp" "$palette/40011mask.bmp" \
  "${pages[@]}" | LC_ALL=C sort)
[ "$entries" = "$expected" ] || fail "package entries: $entries"
for f in "$work/ide/Controls Palette"/*; do
  unzip -p "$out" "$palette/$(basename "$f")" | cmp -s - "$f" || fail "$(basename "$f") differs"
done
for f in "$work/ide/Help"/*; do
  unzip -p "$out" "$help/$(basename "$f")" | cmp -s - "$f" || fail "$(basename "$f") differs"
done

# LLVM's objdump reads all three PE formats (binutils 2.40 has no arm64 PE).
objdump=llvm-objdump-14
check_dll() {  # FOLDER FORMAT MACHINE (the PE header's machine field, hex)
  local folder=$1 format=$2 machine=$3 f="$work/$1.dll" dump exports imports
  unzip -p "$out" "$build/$folder/NSText.dll" >"$f"
  cmp -s "$f" "${binary[$folder]}" || fail "$folder: the packaged dll differs from ${binary[$folder]}"
  [ "$(od -An -tx2 -j$(( $(od -An -tu4 -j60 -N4 "$f") + 4 )) -N2 "$f" | tr -d ' ')" = "$machine" ] ||
    fail "$folder: the PE machine is not 0x$machine"
  $objdump -f "$f" | grep -q "file format $format\$" || fail "$folder: not $format: $($objdump -f "$f" | grep format)"
  dump=$($objdump -p "$f")
  exports=$(awk '/^Export Table:/ {t = 1} t && /^ +Ordinal +RVA +Name$/ {r = 1; next}
                 r && !/^ +[0-9]+ +0x[0-9a-f]+/ {exit} r {print $3}' <<<"$dump")
  [ "$exports" = "REALPluginMain" ] || fail "$folder: dll exports: $exports"
  imports=$(awk '/DLL Name:/ {print $3}' <<<"$dump" | sort | tr '\n' ' ')
  [ "$imports" = "KERNEL32.dll msvcrt.dll " ] || fail "$folder: dll imports: $imports"
}
glibc_floor=2.17
check_so() {  # FOLDER CLASS MACHINE [FLAGS]
  local folder=$1 class=$2 machine=$3 flags=${4:-} f="$work/$1.so" header exports needed newer
  unzip -p "$out" "$build/$folder/NSText.so" >"$f"
  cmp -s "$f" "${binary[$folder]}" || fail "$folder: the packaged so differs from ${binary[$folder]}"
  header=$(readelf -h "$f")
  grep -qE "Class: +$class\$" <<<"$header" || fail "$folder: not $class"
  grep -qE "Machine: +$machine\$" <<<"$header" || fail "$folder: machine $(grep Machine <<<"$header")"
  [ -z "$flags" ] || grep -qE "Flags: .*$flags" <<<"$header" || fail "$folder: flags $(grep Flags <<<"$header")"
  exports=$(readelf --dyn-syms -W "$f" | awk '$7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") {print $8}' | sort -u)
  [ "$exports" = "REALPluginMain" ] || fail "$folder: so exports: $exports"
  needed=$(readelf -d "$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
    grep -vE '^(libc\.so\.6|libm\.so\.6|ld-linux[-a-z0-9_]*\.so\.[0-9]|libgcc_s\.so\.1)$' || true)
  [ -z "$needed" ] || fail "$folder: so needs more than the C library and its unwinder: $needed"
  newer=$(readelf --dyn-syms -W "$f" | awk '$7 == "UND" {print $8}' |
    sed -n 's/^\([^@]*\)@GLIBC_\([0-9.]*\).*/\2 \1/p' | while read -r version symbol; do
      [ "$(printf '%s\n' "$version" "$glibc_floor" | sort -V | tail -n 1)" = "$glibc_floor" ] ||
        echo "$symbol@GLIBC_$version"
    done)
  [ -z "$newer" ] || fail "$folder: needs a glibc newer than $glibc_floor for:" $newer
}
check_dll "Windows" coff-i386 014c
check_dll "Windows x86-64" coff-x86-64 8664
check_dll "Windows arm64" coff-arm64 aa64
check_so "Linux X86" ELF32 "Intel 80386"
check_so "Linux x86-64" ELF64 "Advanced Micro Devices X86-64"
check_so "Linux ARM" ELF32 ARM "Version5 EABI, hard-float ABI"
check_so "Linux arm64" ELF64 AArch64
echo "package: seven editions, machines, exports and imports as required (1 passed, 0 failed)"
