#!/usr/bin/env bash
# The shipped package, dist/NSText.xojo_plugin as `make package` wrote it:
# it holds a directory entry for every folder, each edition of editions.txt
# at its folder (the very binary its preset built) and the prepared IDE
# resources, nothing else; each binary is built for its folder's machine,
# exports only REALPluginMain and imports only the system's (Windows: KERNEL32
# and msvcrt; Linux: the C library, its loader and the system's unwinder,
# libgcc_s); each DLL imports only functions that the Windows release of its
# floor exports (tests/floors/) and carries no newer subsystem version; no Linux edition needs a symbol version of the C library
# (GLIBC_) or of libgcc_s (GCC_) newer than its floor in editions.txt. Each binary carries the version of VERSION: the DLLs in their
# version resource, the Linux editions in an ELF note. Every entry has mode
# 755 (folders) or 644 (files) and the package's one date; two packagings of
# the same files give the same bytes, the README's table of editions names the
# editions of editions.txt in order, and the inspector knows the same folders
# (tools/inspector/edition_folders.h).
#   tests/package_test.sh ROOT PACKAGE IDE_RESOURCES
set -euo pipefail
root=$1 package=$2 ide=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$package" ] || fail "$package is missing (make package)"
[ -d "$ide" ] || fail "$ide is missing (make package)"
editions=$root/scripts/editions.sh
mapfile -t folders < <("$editions" folders)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
checked=0

# --- the entries ---------------------------------------------------------------
build="NSText/Build Resources"
resources="NSText/IDE Resources"
{
  echo "NSText/"; echo "$build/"; echo "$resources/"
  for folder in "${folders[@]}"; do
    echo "$build/$folder/"
    case $folder in Windows*) echo "$build/$folder/NSText.dll" ;; *) echo "$build/$folder/NSText.so" ;; esac
  done
  (cd "$ide" && find . -mindepth 1 -type d | sed "s|^\./\(.*\)|$resources/\1/|")
  (cd "$ide" && find . -type f | sed "s|^\./|$resources/|")
} | LC_ALL=C sort >"$work/expected"
unzip -Z1 "$package" | LC_ALL=C sort >"$work/entries"
diff "$work/expected" "$work/entries" >"$work/diff" || fail "package entries (- expected, + found): $(grep '^[<>]' "$work/diff" | head -n 10 | tr '\n' ' ')"
checked=$((checked + $(wc -l <"$work/entries")))
(cd "$ide" && find . -type f) | while IFS= read -r f; do
  unzip -p "$package" "$resources/${f#./}" | cmp -s - "$ide/$f" || fail "$resources/${f#./} differs from $ide/$f"
done
# Each entry's mode, time and name, as zipinfo lists them.
listing() { zipinfo -T "$1" | sed -nE 's/^([d-][rwx-]{9}) +[^ ]+ +[^ ]+ +[0-9]+ +[^ ]+ +[^ ]+ +([0-9]{8}\.[0-9]{6}) (.*)$/\1 \2 \3/p'; }
listing "$package" >"$work/listing"
[ "$(wc -l <"$work/listing")" -eq "$(wc -l <"$work/entries")" ] || fail "zipinfo lists $(wc -l <"$work/listing") of the $(wc -l <"$work/entries") entries"
# Whoever unpacks the package may read every file and enter every folder.
modes=$(awk '{name = $0; sub(/^[^ ]+ [^ ]+ /, "", name)
              if ((name ~ /\/$/ && $1 != "drwxr-xr-x") || (name !~ /\/$/ && $1 != "-rw-r--r--")) print $1, name}' "$work/listing")
[ -z "$modes" ] || fail "entries not of mode 755 (folders) or 644 (files): $(head -n 5 <<<"$modes" | tr '\n' ';')"

# --- the binaries ----------------------------------------------------------------
# LLVM's objdump reads all three PE formats (binutils 2.40 has no arm64 PE).
objdump=llvm-objdump-14
version=$(head -n 1 "$root/VERSION")
# The value that follows KEY among a DLL's UTF-16 texts, where its version
# resource keeps each key before its value.
resource_value() { strings -el "$1" | awk -v k="$2" 'found {print; exit} $0 == k {found = 1}'; }
check_dll() {  # FOLDER FILE MACHINE (the PE header's machine field, hex)
  local folder=$1 f=$2 machine=$3 dump exports imports key expect got floor newest subsystem beyond
  [ "$(od -An -tx2 -j$(( $(od -An -tu4 -j60 -N4 "$f") + 4 )) -N2 "$f" | tr -d ' ')" = "$machine" ] ||
    fail "$folder: the PE machine is not 0x$machine"
  dump=$($objdump -p "$f")
  exports=$(awk '/^Export Table:/ {t = 1} t && /^ +Ordinal +RVA +Name$/ {r = 1; next}
                 r && !/^ +[0-9]+ +0x[0-9a-f]+/ {exit} r {print $3}' <<<"$dump")
  [ "$exports" = "REALPluginMain" ] || fail "$folder: dll exports: $exports"
  imports=$(awk '/DLL Name:/ {print $3}' <<<"$dump" | sort | tr '\n' ' ')
  [ "$imports" = "KERNEL32.dll msvcrt.dll " ] || fail "$folder: dll imports: $imports"
  # Against the Windows release of its floor: each function it imports is
  # one that release exports (tests/floors/), and its subsystem version is
  # no newer than that release.
  floor=$root/tests/floors/windows-$("$editions" floor "$folder" windows).txt
  [ -f "$floor" ] || fail "$folder: no list of what its floor exports ($floor)"
  newest=$(awk '$1 == "subsystem" {print $2}' "$floor")
  subsystem=$(awk '$1 == "MajorSubsystemVersion" {a = $2} $1 == "MinorSubsystemVersion" {b = $2} END {print a "." b}' <<<"$dump")
  [ "$(printf '%s\n' "$subsystem" "$newest" | sort -V | tail -n 1)" = "$newest" ] ||
    fail "$folder: subsystem version $subsystem, newer than its floor's $newest ($floor)"
  beyond=$(awk '/DLL Name:/ {dll = $3; next} /^ *$/ {dll = ""} dll && $1 ~ /^[0-9]+$/ {print dll, (NF == 2 ? $2 : "ordinal " $1)}' <<<"$dump" |
    LC_ALL=C sort -u | LC_ALL=C comm -23 - <(grep -vE '^(#|subsystem )' "$floor" | LC_ALL=C sort -u))
  [ -z "$beyond" ] || fail "$folder: imports what $floor does not name:" $(tr ' ' ':' <<<"$beyond")
  for key in FileVersion ProductVersion ProductName FileDescription LegalCopyright; do
    case $key in
      *Version) expect=$version ;;
      ProductName) expect=NSText ;;
      FileDescription) expect="NSText plugin for Xojo ($folder edition)" ;;
      LegalCopyright) expect="Copyright (c) 2026 The NSText authors. MIT License." ;;
    esac
    got=$(resource_value "$f" "$key")
    [ "$got" = "$expect" ] || fail "$folder: the version resource's $key is \"$got\", not \"$expect\""
  done
}
check_so() {  # FOLDER FILE CLASS MACHINE [hard]
  local folder=$1 f=$2 class=$3 machine=$4 float=${5:-} exports needed newer flags note library floor
  [ "$(od -An -tu1 -j4 -N1 "$f" | tr -d ' ')" = "$class" ] || fail "$folder: not ELF class $class"
  [ "$(od -An -tu2 -j18 -N2 "$f" | tr -d ' ')" = "$machine" ] || fail "$folder: not ELF machine $machine"
  if [ "$float" = hard ]; then
    flags=$(readelf -h "$f" | grep Flags)
    grep -q 'Version5 EABI, hard-float ABI' <<<"$flags" || fail "$folder: flags $flags"
  fi
  exports=$(readelf --dyn-syms -W "$f" | awk '$7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") {print $8}' | sort -u)
  [ "$exports" = "REALPluginMain" ] || fail "$folder: so exports: $exports"
  needed=$(readelf -d "$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
    grep -vE '^(libc\.so\.6|libm\.so\.6|ld-linux[-a-z0-9_]*\.so\.[0-9]|libgcc_s\.so\.1)$' || true)
  [ -z "$needed" ] || fail "$folder: so needs more than the C library and its unwinder: $needed"
  # The symbol versions of the C library (GLIBC_) and of the system's
  # unwinder, libgcc_s (GCC_), each against the edition's floor.
  for library in glibc:GLIBC gcc:GCC; do
    floor=$("$editions" floor "$folder" "${library%:*}")
    newer=$(readelf --dyn-syms -W "$f" | awk '$7 == "UND" {print $8}' |
      sed -n "s/^\([^@]*\)@${library#*:}_\([0-9.]*\).*/\2 \1/p" | while read -r version symbol; do
        [ "$(printf '%s\n' "$version" "$floor" | sort -V | tail -n 1)" = "$floor" ] ||
          echo "$symbol@${library#*:}_$version"
      done)
    [ -z "$newer" ] || fail "$folder: needs a ${library#*:}_ version newer than its floor, $floor, for:" $newer
  done
  # The version note: owner NSText, the version's text with its zero.
  note=$(readelf -n "$f" | awk '/^ +NSText / {n = 1; next} n && /description data:/ {sub(/.*: /, ""); sub(/ +$/, ""); print; exit}')
  [ "$note" = "$(printf '%s\0' "$version" | od -An -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')" ] ||
    fail "$folder: the version note holds \"$note\", not $version"
}
for folder in "${folders[@]}"; do
  built=$root/$("$editions" get "$folder" binary)
  read -r format a b c < <("$editions" get "$folder" machine)
  case $format in pe) name=NSText.dll ;; *) name=NSText.so ;; esac
  f=$work/$name
  unzip -p "$package" "$build/$folder/$name" >"$f"
  cmp -s "$f" "$built" || fail "$folder: the packaged binary differs from $built (make package)"
  case $format in
    pe) check_dll "$folder" "$f" "$a" ;;
    elf) check_so "$folder" "$f" "$a" "$b" "${c:-}" ;;
    *) fail "editions.txt: $folder has the machine format $format" ;;
  esac
done

# --- the same bytes from the same files ------------------------------------------------
# Packaged at a date of its own, far from the clock and the files' times and
# on an even second (a zip keeps times to two seconds), every entry carries
# that date and no other: a time taken from the clock or from a file cannot
# hide in the zip's resolution. Two such packagings give the same bytes, and
# one at the commit's date those of the package.
pairs=()
for folder in "${folders[@]}"; do pairs+=("$folder=$root/$("$editions" get "$folder" binary)"); done
date=946684800 stamp=20000101.000000  # 2000-01-01 00:00:00 UTC
for zip in a b; do
  SOURCE_DATE_EPOCH=$date "$root/scripts/package.sh" "$work/$zip.zip" --ide-resources "$ide" "${pairs[@]}" >/dev/null
done
dates=$(listing "$work/a.zip" | cut -d' ' -f2 | sort -u | tr '\n' ' ')
[ "$dates" = "$stamp " ] || fail "packaged with SOURCE_DATE_EPOCH=$date, the entries are dated $dates, not $stamp"
cmp -s "$work/a.zip" "$work/b.zip" || fail "two packagings of the same files differ"
"$root/scripts/package.sh" "$work/c.zip" --ide-resources "$ide" "${pairs[@]}" >/dev/null
cmp -s "$work/c.zip" "$package" || fail "a packaging of the built files differs from $package"

# --- the README's table of editions and the inspector's folders -------------------------
readme=$(sed -n '/^| Edition (host folder)/,/^$/p' "$root/README.md" | sed -n 's/^| `\([^`]*\)`.*/\1/p')
[ "$readme" = "$(printf '%s\n' "${folders[@]}")" ] ||
  fail "the README's editions ($(echo $readme)) are not those of editions.txt"
inspector=$(grep -oE '\{(true|false), *"[^"]*", *"[^"]*"\}' "$root/tools/inspector/edition_folders.h" |
  sed -E 's/.*, *"([^"]*)"\}$/\1/' | LC_ALL=C sort)
[ "$inspector" = "$(printf '%s\n' "${folders[@]}" | LC_ALL=C sort)" ] ||
  fail "the inspector's edition folders ($(echo $inspector)) are not those of editions.txt"

# --- the one version --------------------------------------------------------------
grep -qx "Version $version (\`VERSION\`; what each release changed: \`CHANGELOG.md\`; MIT" "$root/README.md" ||
  fail "the README does not open with version $version"
grep -q "^## $version " "$root/CHANGELOG.md" || fail "CHANGELOG.md has no section for $version"

echo "package: $checked entries, ${#folders[@]} editions' machines, exports and imports, reproducible, as editions.txt lists them"
