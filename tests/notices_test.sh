#!/usr/bin/env bash
# The licence and notices page against the real links. Each shipped binary's
# link map (NSText.map beside it: GNU ld's and lld's -Map, or for the Zig
# build the members its linker loaded) says from which runtime libraries the
# binary took code; the page's row for that edition must show exactly those
# runtimes, each a visible link to its notice, and the page must carry the
# project's LICENSE word for word.
#   tests/notices_test.sh ROOT PAGE
set -uo pipefail
root=$1 page=$2
failures=0 checked=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -f "$page" ] || { echo "FAIL: no notices page at $page"; exit 1; }

# Which runtime a library or start file belongs to, by its name without
# directory, "lib" and extension. A name the table does not know fails the
# test: a new runtime in a link needs its notice first.
runtime_of() {
  case $1 in
    stdc++|supc++) echo libstdc++ ;;
    gcc|gcc_eh|gcc_s|crtbegin|crtbeginS|crtend|crtendS|crtfastmath) echo libgcc ;;
    crti|crtn|crt1|Scrt1|c_nonshared) echo glibc ;;
    dllcrt2|crt2|mingw32|mingwex|moldname|msvcrt|msvcrt-os|mingwthrd \
      | kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|uuid|comdlg32|winspool|ntdll) echo mingw-w64 ;;
    winpthread) echo winpthreads ;;
    c++|c++abi) echo libc++ ;;
    unwind|nstext_unwind) echo libunwind ;;
    compiler_rt|ssp) echo zig-runtime ;;
    *) return 1 ;;
  esac
}

# The libraries and start files a map shows code taken from: archive members
# as "library(member)" (both map formats and the Zig linker's "Loaded" lines),
# and the start files GNU ld LOADs or lld lays out. Our own objects (under
# CMakeFiles, or CMake's objects.a) are not runtimes.
inputs_of() {
  grep -aoE '[^ ():]+\.(a|lib)\([^)]+\)|^LOAD [^ ]+\.o$|[^ ():]+\.o:\(' "$1" \
    | grep -v CMakeFiles | sed -E 's/^LOAD //; s/\(.*//; s/:$//' | sort -u
}

# The page's row for an edition, as a reader finds it: the one whose first
# cell shows the edition's name (with what follows in parentheses, if
# anything); and the runtimes it shows there, the notices that its visible
# links lead to.
row() { echo "//tr[td[1][normalize-space(substring-before(concat(., ' ('), ' (')) = '$1']]"; }
shown() {
  xmllint --html --xpath "$(row "$1")/td[2]//a[normalize-space(.) != '']/@href" "$page" 2>/dev/null |
    grep -oE 'href="#[^"]*"' | sed -E 's/^href="#//; s/"$//'
}

while read -r folder; do
  binary=$("$root/scripts/editions.sh" get "$folder" binary)
  map=$root/$(dirname "$binary")/NSText.map
  checked=$((checked + 1))
  [ -s "$map" ] || { fail "$folder: no link map at $map"; continue; }
  found=()
  while read -r input; do
    name=${input##*/}; name=${name%.*}; name=${name#lib}
    [ "$name" = objects ] && continue  # CMake's archive of the binary's own objects
    if runtime=$(runtime_of "$name"); then
      found+=("$runtime")
    else
      fail "$folder links $input, a runtime the notices do not know"
    fi
  done < <(inputs_of "$map")
  linked=$(printf '%s\n' "${found[@]}" | sort -u | tr '\n' ' ' | sed 's/ $//')
  rows=$(xmllint --html --xpath "count($(row "$folder"))" "$page" 2>/dev/null)
  named=$(shown "$folder" | sort -u | tr '\n' ' ' | sed 's/ $//')
  if [ "$rows" != 1 ]; then
    fail "$folder: the notices page has ${rows:-no} rows for this edition, not one (it links: $linked)"
  elif [ "$named" != "$linked" ]; then
    fail "$folder: the page shows \"$named\", the link map \"$linked\""
  fi
  # Every runtime of a row has its notice on the page.
  for runtime in $named; do
    grep -q "id=\"$runtime\"" "$page" || fail "$folder: no notice for $runtime (id=\"$runtime\")"
  done
done < <("$root/scripts/editions.sh" folders)

# The licence, as LICENSE has it, line by line.
checked=$((checked + 1))
while IFS= read -r line; do
  [ -z "$line" ] && continue
  escaped=$(sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g; s/"/\&quot;/g' <<<"$line")
  grep -qF -- "$line" "$page" || grep -qF -- "$escaped" "$page" \
    || { fail "the page lacks this line of LICENSE: $line"; break; }
done <"$root/LICENSE"

echo "notices: $checked checked, $failures failed"
[ $failures -eq 0 ]
