#!/usr/bin/env bash
# Writes the plugin package: a zip of the two binaries at the paths the host
# reads and, when IDE_RESOURCES is given, a copy of that directory (as
# scripts/icons.sh and the Makefile prepare it: "Controls Palette/", ...) as
# "NSText/IDE Resources/".
#
#   scripts/package.sh DLL SO OUT [IDE_RESOURCES]
set -euo pipefail
[ $# -eq 3 ] || [ $# -eq 4 ] || { echo "usage: $0 DLL SO OUT [IDE_RESOURCES]" >&2; exit 2; }
dll=$1 so=$2 out=$3 ide=${4:-}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/NSText/Build Resources/Windows x86-64" "$stage/NSText/Build Resources/Linux x86-64"
cp "$dll" "$stage/NSText/Build Resources/Windows x86-64/NSText.dll"
cp "$so" "$stage/NSText/Build Resources/Linux x86-64/NSText.so"
if [ -n "$ide" ]; then
  [ -d "$ide" ] || { echo "$0: $ide is not a directory" >&2; exit 1; }
  mkdir -p "$stage/NSText/IDE Resources"
  cp -R "$ide/." "$stage/NSText/IDE Resources/"
fi
mkdir -p "$(dirname "$out")"
rm -f "$out"
out_abs=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
# Entries in a fixed order, files only (the host needs no directory entries).
(cd "$stage" && find NSText -type f | LC_ALL=C sort | zip -q -X -D "$out_abs" -@)
echo "wrote $out"
