#!/usr/bin/env bash
# Every record and member table of the plugin is data that the compiler laid
# out, never built when the library loads: no shipped binary runs a load-time
# initializer of ours. Each edition's link map (NSText.map beside its binary:
# GNU ld's or lld's -Map, and for the Zig build lld's section map) names the
# object every input section came from; an initializer section (.init_array,
# .ctors, a .CRT$XC constructor slot) or a _GLOBAL__sub_I_ function from one
# of our objects fails the test. The runtimes' own initializers are theirs.
# For an ELF binary the entries of its .init_array must also be exactly the
# runtimes' that the map lists, so that the map describes the binary.
#   tests/initializers_test.sh ROOT
set -uo pipefail
root=$1
failures=0 checked=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The map's input sections, one "SECTION OBJECT" a line. lld writes
# "OBJECT:(SECTION)"; GNU ld writes " SECTION ADDRESS SIZE OBJECT", with a
# long section name alone on its line and the rest on the next.
sections_of() {
  awk '
    /:\(/ { n = split($NF, p, ":\\("); sub(/\)$/, "", p[2]); print p[2], p[1]; next }
    pending != "" { if ($1 ~ /^0x/ && NF >= 3) print pending, $NF; pending = ""; next }
    /^ \.[^ ]+$/ { pending = $1; next }
    /^ \.[^ ]+ +0x[0-9a-f]+ +0x[0-9a-f]+ +[^ ]/ { print $1, $NF }
  ' "$1"
}
initializer() { [[ $1 =~ ^\.(init_array|preinit_array|ctors)(\.|$)|^\.CRT\$XC[B-Y] ]]; }
ours() { [[ $1 == *CMakeFiles/* || $1 == objects.a\(* || $1 == */objects.a\(* ]]; }

while read -r folder; do
  binary=$("$root/scripts/editions.sh" get "$folder" binary)
  map=$root/$(dirname "$binary")/NSText.map
  checked=$((checked + 1))
  [ -s "$map" ] || { fail "$folder: no link map at $map"; continue; }
  listed=$(sections_of "$map")
  [ -n "$listed" ] || { fail "$folder: $map lists no input section"; continue; }
  runtime_words=0
  while read -r section object; do
    if [[ $section == *_GLOBAL__sub_I_* ]] || initializer "$section"; then
      if ours "$object"; then
        fail "$folder: $object runs at load time ($section)"
      elif [[ $section =~ ^\.init_array ]]; then
        runtime_words=$((runtime_words + 1))
      fi
    fi
  done <<<"$listed"
  if [[ $binary == *.so ]]; then
    # "[Nr] Name Type Address Off Size ES ...": the size and the entry size.
    read -r size word < <(readelf -SW "$root/$binary" | sed 's/^ *\[ *[0-9]*\]//' |
      awk '$1 == ".init_array" {print $5, $6}')
    entries=0
    [ -n "${size:-}" ] && entries=$(( 16#$size / 16#$word ))
    [ "$entries" -eq "$runtime_words" ] ||
      fail "$folder: $entries load-time initializers in $binary, the map accounts for $runtime_words of the runtimes'"
  fi
done < <("$root/scripts/editions.sh" folders)

[ "$checked" -gt 0 ] || fail "no edition in editions.txt"
if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s) in $checked editions"
  exit 1
fi
echo "no load-time initializer of ours in $checked editions"
