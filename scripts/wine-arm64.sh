#!/usr/bin/env bash
# Runs a Windows arm64 program under Debian bookworm's arm64 Wine, inside an
# arm64 root (scripts/roots.sh makes it once and caches it; QEMU user mode
# runs it), quietly and in a Wine prefix of its own, build/wine-arm64 of
# this clone, whatever WINEPREFIX says. The clone, the current directory and
# /tmp are seen at their own paths; the program's exit status is returned.
#
#   scripts/wine-arm64.sh PROGRAM [ARG...]     (also: cmd /c exit, ...)
#
# The root and the prefix are made under a lock on first use, so that runs
# started side by side wait for them instead of making them twice.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
clone=$(dirname "$here")
[ $# -gt 0 ] || { echo "usage: $0 PROGRAM [ARG...]" >&2; exit 2; }

export WINEPREFIX=$clone/build/wine-arm64 WINEDEBUG=-all
# A fresh prefix installs neither Mono nor Gecko, which nothing here needs.
export WINEDLLOVERRIDES=mscoree,mshtml=
mkdir -p "$clone/build"
exec 9>"$clone/build/.wine-arm64.lock"
flock 9
root=$("$here/roots.sh" make bookworm arm64 wine)
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$here/roots.sh" run "$root" --bind "$clone" -- wine cmd /c exit >/dev/null 2>&1 ||
    [ -f "$WINEPREFIX/system.reg" ] ||
    { echo "$0: could not make the Wine prefix $WINEPREFIX: wine cmd /c exit in $root" >&2; exit 1; }
fi
flock -u 9
exec 9>&-
# Runs side by side share one wineserver (its socket is under /tmp). A
# client that reaches it as it shuts down after its last client (a window
# that QEMU widens) is refused before the program starts, with this error
# alone: it is started once more.
refused=$(mktemp)
trap 'rm -f "$refused"' EXIT
for attempt in 1 2; do
  status=0
  "$here/roots.sh" run "$root" --bind "$clone" --bind /tmp -- wine "$@" 2>"$refused" || status=$?
  if [ $status -ne 0 ] && [ $attempt -eq 1 ] && [ "$(wc -l <"$refused")" -eq 1 ] &&
     grep -qx 'wine client error:[0-9]*: recvmsg: Connection reset by peer' "$refused"; then
    continue
  fi
  cat "$refused" >&2
  exit $status
done
