#!/usr/bin/env bash
# Writes dist/NSText.xojo_plugin: a zip holding exactly the two binaries at
# the paths the host reads.
set -euo pipefail
dll=$1 so=$2 out=$3
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/NSText/Build Resources/Windows x86-64" "$stage/NSText/Build Resources/Linux x86-64"
cp "$dll" "$stage/NSText/Build Resources/Windows x86-64/NSText.dll"
cp "$so" "$stage/NSText/Build Resources/Linux x86-64/NSText.so"
mkdir -p "$(dirname "$out")"
rm -f "$out"
out_abs=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
(cd "$stage" && zip -q -X -D -r "$out_abs" NSText)
echo "wrote $out"
