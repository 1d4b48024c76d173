#!/usr/bin/env bash
# NSText's help text as the inspector takes it: help/NSText.txt, then the
# licence and notices page (help/notices.html with LICENSE put in, escaped for
# HTML) as a page of its own.
#   scripts/help_text.sh OUT
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
mkdir -p "$(dirname "$out")"
licence=$(sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g' "$root/LICENSE")
{
  cat "$root/help/NSText.txt"
  echo "[page notices.html Licence and notices]"
  while IFS= read -r line; do
    if [ "$line" = "@LICENSE@" ]; then printf '%s\n' "$licence"; else printf '%s\n' "$line"; fi
  done <"$root/help/notices.html"
} >"$out.tmp"
mv "$out.tmp" "$out"
