#!/usr/bin/env bash
# Each fact about the host stands in one table: an entry point's name only in
# interface/entry_points.h, a host-version number only in
# interface/host_versions.h. Fails, naming the file and the literal, when the
# product folders, the simulated host or the tools write one out again (a
# string literal that is, or begins with, an entry point's name; a number of
# the form YYYY.NN in the code, or a whole year YYYY on a line that names a
# version). Comments may mention either; tests, fuzzers
# and benchmarks may use any host version they need.
#   scripts/check_literals.sh ROOT
set -euo pipefail
root=${1:-.}
cd "$root"
tables=(interface/entry_points.h interface/host_versions.h)
folders=(interface core hostvalues registry classes controls startup hostsim kit/src kit/include tools)
names=$(sed -nE 's/^ *X\([A-Za-z0-9_]+, *"([A-Za-z0-9_]+)".*/\1/p' interface/entry_points.h | sort -u)
[ -n "$names" ] || { echo "FAIL: no entry point names in interface/entry_points.h" >&2; exit 1; }
cxx=$(command -v g++-12 || command -v g++ || command -v c++)

found=0 files=0
while IFS= read -r file; do
  case " ${tables[*]} " in *" $file "*) continue ;; esac
  files=$((files + 1))
  # The code without its comments (the preprocessor, told the file is
  # already preprocessed, expands nothing and includes nothing; it splices no
  # continued line either, so sed joins them first).
  code=$(sed -e ':a' -e '/\\$/{N;s/\\\n//;ba' -e '}' "$file" |
    "$cxx" -fpreprocessed -dD -E -P -x c++ - 2>/dev/null) ||
    { echo "FAIL: cannot read $file" >&2; exit 1; }
  literals=$(grep -oE '"([^"\\]|\\.)*"' <<<"$code" | sed -E 's/^"//; s/"$//' || true)
  while IFS= read -r name; do
    hit=$(grep -E "^${name}([^A-Za-z0-9_]|\$)" <<<"$literals" | head -n 1 || true)
    if [ -n "$hit" ]; then
      echo "$file: the entry point name \"$hit\" outside interface/entry_points.h" >&2
      found=$((found + 1))
    fi
  done <<<"$names"
  unquoted=$(sed -E 's/"([^"\\]|\\.)*"//g' <<<"$code")
  versions=$(grep -oE '\b(19|20|30)[0-9]{2}\.[0-9]*' <<<"$unquoted" | sort -u || true)
  # A host version written as a whole year (gHostVersion >= 2020): a whole
  # number from 1900 to 3099 on a line that names a version.
  years=$(grep -iE 'version' <<<"$unquoted" | grep -oE '(^|[^0-9.A-Za-z_])(19|20|30)[0-9]{2}[uUlL]*([^0-9.A-Za-z_]|$)' |
    grep -oE '(19|20|30)[0-9]{2}' | sort -u || true)
  for v in $versions $years; do
    echo "$file: the host version $v outside interface/host_versions.h" >&2
    found=$((found + 1))
  done
done < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

[ "$files" -gt 0 ] || { echo "FAIL: no sources under ${folders[*]}" >&2; exit 1; }
if [ "$found" -gt 0 ]; then
  echo "FAIL: $found literal(s) that belong in a table" >&2
  exit 1
fi
echo "literals: $files files, no entry point name or host version outside its table"
