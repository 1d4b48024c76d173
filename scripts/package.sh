#!/usr/bin/env bash
# Writes the plugin package: a zip of the seven binaries at the folders the host
# reads and, with --ide-resources DIR, a copy of that directory (as
# scripts/icons.sh and the Makefile prepare it: "Controls Palette/", ...) as
# "NSText/IDE Resources/".
#
#   scripts/package.sh OUT [--ide-resources DIR] TARGET=BINARY...
#
# TARGET is one of the host's folder names, exactly: "Windows",
# "Windows x86-64", "Windows arm64", "Linux X86", "Linux x86-64", "Linux ARM", "Linux arm64".
# Each must be given once; the binary is NSText.dll for the Windows folders
# and NSText.so for the Linux ones.
set -euo pipefail
usage() { echo "usage: $0 OUT [--ide-resources DIR] TARGET=BINARY..." >&2; exit 2; }
targets=("Windows" "Windows x86-64" "Windows arm64" "Linux X86" "Linux x86-64" "Linux ARM" "Linux arm64")
[ $# -ge 1 ] || usage
out=$1; shift
ide=
declare -A binary=()
while [ $# -gt 0 ]; do
  case $1 in
    --ide-resources) [ $# -ge 2 ] || usage; ide=$2; shift 2 ;;
    *=*)
      target=${1%%=*} file=${1#*=}
      known=
      for t in "${targets[@]}"; do [ "$t" = "$target" ] && known=1; done
      [ -n "$known" ] || { echo "$0: unknown target \"$target\"" >&2; exit 2; }
      [ -z "${binary[$target]+set}" ] || { echo "$0: \"$target\" given twice" >&2; exit 2; }
      [ -f "$file" ] || { echo "$0: $file is missing" >&2; exit 1; }
      binary[$target]=$file; shift ;;
    *) usage ;;
  esac
done
for target in "${targets[@]}"; do
  [ -n "${binary[$target]+set}" ] || { echo "$0: no binary for \"$target\"" >&2; exit 2; }
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
for target in "${targets[@]}"; do
  case $target in Windows*) name=NSText.dll ;; *) name=NSText.so ;; esac
  mkdir -p "$stage/NSText/Build Resources/$target"
  cp "${binary[$target]}" "$stage/NSText/Build Resources/$target/$name"
done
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
