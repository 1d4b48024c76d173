#!/usr/bin/env bash
# Clears the link time in a PE file's header (TimeDateStamp, 0 as the
# MinGW-w64 linker writes it with --no-insert-timestamp), for a linker that
# cannot be told to leave it out: two builds of one commit then give the
# same bytes. Fails on a file that is not PE.
#   scripts/pe-timestamp.sh FILE
set -euo pipefail
file=$1
[ "$(head -c 2 "$file")" = MZ ] || { echo "$0: $file is not a PE file" >&2; exit 1; }
pe=$(od -An -tu4 -j60 -N4 "$file" | tr -d ' ')
[ "$(dd if="$file" bs=1 skip="$pe" count=4 status=none | od -An -tx1 | tr -d ' ')" = 50450000 ] ||
  { echo "$0: $file has no PE header at $pe" >&2; exit 1; }
printf '\0\0\0\0' | dd of="$file" bs=1 seek=$((pe + 8)) count=4 conv=notrunc status=none
