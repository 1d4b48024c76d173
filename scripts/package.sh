#!/usr/bin/env bash
# Writes the plugin package: a zip of the editions' binaries at the folders
# the host reads and, with --ide-resources DIR, a copy of that directory (as
# scripts/icons.sh and the Makefile prepare it: "Controls Palette/", ...) as
# "NSText/IDE Resources/".
#
#   scripts/package.sh OUT [--ide-resources DIR] FOLDER=BINARY...
#   scripts/package.sh --date     prints the time the entries would carry
#
# FOLDER is one of the host's folder names in editions.txt, exactly, each
# given once; the binary is NSText.dll for the Windows folders and NSText.so
# for the Linux ones. Two runs over the same files write the same bytes:
# every folder has its entry, the entries come in a fixed order with fixed
# permissions and no extra fields, and every time is the last commit's
# (SOURCE_DATE_EPOCH, when set, overrides it; outside a checkout, VERSION's).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage() { echo "usage: $0 OUT [--ide-resources DIR] FOLDER=BINARY..." >&2; exit 2; }
# Outside a git checkout (a source archive, which dates every file by its
# commit), the time is that of VERSION.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$here/.." log -1 --format=%ct 2>/dev/null || true)
  [ -n "$SOURCE_DATE_EPOCH" ] || SOURCE_DATE_EPOCH=$(stat -c %Y "$here/../VERSION" 2>/dev/null || true)
  [ -n "$SOURCE_DATE_EPOCH" ] || { echo "$0: no commit or VERSION file to date the entries by; set SOURCE_DATE_EPOCH" >&2; exit 1; }
fi
[ "${1:-}" != --date ] || { echo "$SOURCE_DATE_EPOCH"; exit 0; }
mapfile -t targets < <("$here/editions.sh" folders)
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
      [ -n "$known" ] || { echo "$0: unknown folder \"$target\" (editions.txt)" >&2; exit 2; }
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
out_abs=
trap 'rm -rf "$stage"; [ -z "$out_abs" ] || rm -f "$out_abs.partial"' EXIT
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
# What the files and folders carry into the zip: the permissions and the time.
find "$stage/NSText" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
find "$stage/NSText" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
mkdir -p "$(dirname "$out")"
out_abs=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
# Written beside the target and moved into place: a failed run leaves no
# half-written package.
(cd "$stage" && find NSText | LC_ALL=C sort | TZ=UTC zip -q -X "$out_abs.partial" -@)
mv "$out_abs.partial" "$out_abs"
echo "wrote $out"
