#!/usr/bin/env bash
# Debian roots for running the editions on other systems: an older Debian
# for the Linux editions, an arm64 Debian with Wine for Windows arm64.
#
#   scripts/roots.sh make SUITE ARCH [PACKAGE...]
#       prints the root's path, making it first when it is not in the cache:
#       debootstrap (minbase) of SUITE for ARCH with PACKAGEs, the second
#       stage under QEMU user mode for an architecture the machine cannot
#       run. Kept outside the clone, in the cache every clone and CI share,
#       under a name made of what made it (suite, architecture, packages,
#       recipe).
#   scripts/roots.sh run ROOT [--bind DIR]... -- COMMAND [ARG...]
#       runs COMMAND inside ROOT, in the current directory, with DIRs (and
#       the current directory) at the same paths, /proc, /dev, /sys and a
#       private /tmp (a DIR in /tmp, or /tmp itself, is bound over it). Every mount lives in a mount namespace of its own,
#       which ends with the command: whatever happens to it, no mount is
#       left behind, and a root can be deleted at any time without reaching
#       the machine's /dev through it.
#   scripts/roots.sh release
#       removes the QEMU registrations this script made (binfmt_misc), unless
#       a run or a make that needs them is still going.
#   scripts/roots.sh check-mounts DIR...
#       fails, naming them, when mounts are left under any DIR.
#   scripts/roots.sh guard DIR... -- COMMAND [ARG...]
#       runs COMMAND; then, however it ended, releases the QEMU registrations
#       and checks that no mount is left under the DIRs or the cache. Exits
#       with the command's status, or 1 when mounts are left.
#
# NSTEXT_CACHE overrides the cache folder (default ~/.cache/nstext). Needs
# root (debootstrap, chroot, mounts).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
self=$here/$(basename "$0")
cache=${NSTEXT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/nstext}
mirror=http://deb.debian.org/debian
# What makes a root besides its suite, architecture and packages; raise the
# revision when the way a root is made changes, so that cached roots are
# made again.
recipe="minbase $mirror revision 1"
binfmt=/proc/sys/fs/binfmt_misc
# Our own names for the registrations, so that release removes only ours.
prefix=nstext-qemu-
# The registrations outlive the namespace that made them on most kernels, and
# every run under QEMU shares them: each such run holds this lock shared, and
# release removes them only when it can hold it alone. They belong to the
# machine, not to a cache, so the lock does too: runs with different caches
# share it.
lock=/run/lock/nstext-binfmt.lock
[ -d /run/lock ] || lock=/tmp/nstext-binfmt.lock

die() { echo "scripts/roots.sh: $*" >&2; exit 1; }
# Stops with MESSAGE and the errors that debootstrap logged in LOG (the
# package it could not fetch or install).
die_log() { die "$1; see $2"$'\n'"$(grep -E '^(E|W): ' "$2" | tail -n 5)"; }
# Holds the lock on the QEMU registrations shared, on descriptor 9, for as
# long as this process and the ones it starts live.
hold_binfmt() { exec 9>>"$lock"; flock -s 9; }
# Runs a command in a mount namespace of its own, whose mounts reach no other
# namespace. Where "/" is no mount point (inside a chroot, as on a machine
# made by chroot) it cannot be made private as a whole: each mount the
# namespace can reach is made private instead.
private_ns() {
  if mountpoint -q /; then
    unshare --mount --propagation private -- "$@"
  else
    unshare --mount --propagation unchanged -- bash -c '
      awk "{print \$5}" /proc/self/mountinfo | sort -r | while read -r m; do
        mount --make-private "$(printf "%b" "$m")" 2>/dev/null || true
      done
      exec "$@"' private_ns "$@"
  fi
}

# Empties a half-made root, never through a mount.
clear_partial() {
  [ -z "$(awk -v t="$1/" 'index($2"/", t) == 1' /proc/mounts)" ] || die "still mounted under $1; not deleting it"
  rm -rf "$1"
}
need_root() { [ "$(id -u)" -eq 0 ] || die "needs root for $1 (debootstrap, chroot and mounts)"; }

# The QEMU name and the Debian name of an architecture the machine cannot run
# natively, or nothing for one it can.
qemu_arch() {
  case "$1" in
    amd64|i386) ;;
    armhf) echo arm ;;
    arm64) echo aarch64 ;;
    *) die "no QEMU known for architecture $1" ;;
  esac
}

# Prints the bash lines that, inside a mount namespace of our own, make
# the kernel run programs of ARCH (Debian name) under QEMU user mode, unless
# it runs them already. binfmt_misc is mounted in the namespace only, unless
# the namespace has it already (the machine mounts it, and the namespace
# starts as a copy of the machine's mounts); on kernels whose registrations
# live as long as that mount, they end with the namespace, and `release`
# removes them on older ones.
binfmt_lines() {
  local q; q=$(qemu_arch "$1")
  [ -n "$q" ] || return 0
  [ -f "/usr/lib/binfmt.d/qemu-$q.conf" ] ||
    die "QEMU for $1 is missing (package: qemu-user-static; command: apt-get install qemu-user-static)"
  echo "$(mount_binfmt); \"$self\" _register $q"
}

# The command that mounts binfmt_misc where it is not mounted yet.
mount_binfmt() { echo "mountpoint -q $binfmt || mount -t binfmt_misc binfmt_misc $binfmt"; }

# With binfmt_misc mounted: registers qemu-Q under our name (its interpreter
# opened at once, flag F, so that it serves programs inside a chroot without
# QEMU), unless an enabled entry has the same magic.
cmd__register() {
  local q=$1 conf=/usr/lib/binfmt.d/qemu-$1.conf e magic
  magic=$(sed -E 's/^:[^:]*:[^:]*:[^:]*:([^:]*):.*/\1/; s/\\x//g' "$conf")
  for e in "$binfmt"/*; do
    case "${e##*/}" in register|status) continue ;; esac
    grep -qx enabled "$e" && grep -qx "magic $magic" "$e" && return 0
  done
  sed -E "s/^:[^:]*:/:$prefix$q:/" "$conf" > "$binfmt/register" 2>/dev/null ||
    [ -e "$binfmt/$prefix$q" ] || die "could not register qemu-$q with binfmt_misc"
}

cmd__release() {
  local e
  for e in "$binfmt/$prefix"*; do [ -e "$e" ] && echo -1 > "$e"; done
  return 0
}

cmd_make() {
  [ $# -ge 2 ] || die "usage: make SUITE ARCH [PACKAGE...]"
  local suite=$1 arch=$2; shift 2
  local packages; packages=$(printf '%s\n' "$@" | sort -u | paste -sd, -)
  local key; key=$(echo "$suite $arch $packages $recipe" | sha256sum | cut -c1-12)
  local root=$cache/roots/$suite-$arch-$key
  if [ -f "$root/.complete" ]; then echo "$root"; return; fi
  need_root "making a $suite root for $arch"
  # One maker a root: a second clone that wants it at the same time waits,
  # then finds it made.
  mkdir -p "$cache/roots"
  exec 8>"$root.lock"
  flock 8
  if [ -f "$root/.complete" ]; then exec 8>&-; echo "$root"; return; fi
  command -v debootstrap >/dev/null || die "debootstrap is missing (command: apt-get install debootstrap)"
  mkdir -p "$cache/roots"
  local q; q=$(qemu_arch "$arch")
  # Before the download: a missing QEMU stops here, naming its package.
  local prelude; prelude=$(binfmt_lines "$arch")
  local tmp=$root.partial
  rm -rf "$tmp"
  local log=$cache/roots/$suite-$arch-$key.log
  echo "scripts/roots.sh: making the $suite root for $arch (log: $log)" >&2
  local include=()
  [ -z "$packages" ] || include=(--include="$packages")
  # A package the mirror failed to hand over is fetched again: up to three
  # tries, each from an empty folder (the native one mounts only inside its
  # own mount namespace, gone when it ends).
  local try
  if [ -z "$q" ]; then
    for try in 1 2 3; do
      clear_partial "$tmp"
      private_ns \
        debootstrap --variant=minbase --arch="$arch" "${include[@]}" "$suite" "$tmp" "$mirror" >"$log" 2>&1 \
        && break
      [ $try -lt 3 ] || die_log "debootstrap --variant=minbase --arch=$arch ${include[*]} $suite $mirror failed three times" "$log"
      echo "scripts/roots.sh: the download failed; trying again" >&2
    done
  else
    for try in 1 2 3; do
      clear_partial "$tmp"
      debootstrap --foreign --variant=minbase --arch="$arch" "${include[@]}" "$suite" "$tmp" "$mirror" >"$log" 2>&1 \
        && break
      [ $try -lt 3 ] || die_log "debootstrap --foreign --variant=minbase --arch=$arch ${include[*]} $suite $mirror failed three times" "$log"
      echo "scripts/roots.sh: the download failed; trying again" >&2
    done
    hold_binfmt
    private_ns bash -c "set -e; $prelude
      exec chroot \"\$0\" /debootstrap/debootstrap --second-stage" "$tmp" >>"$log" 2>&1 \
      || die_log "the second stage of the $suite root for $arch (debootstrap --second-stage) failed under qemu-$q" "$log"
  fi
  rm -rf "$tmp/var/cache/apt/archives"/*.deb
  echo "$arch" > "$tmp/.arch"
  touch "$tmp/.complete"
  rm -rf "$root"
  mv "$tmp" "$root"
  exec 8>&-
  echo "$root"
}

cmd_run() {
  local root=${1:-}; shift || true
  [ -n "$root" ] && [ -f "$root/.complete" ] || die "not a finished root: ${root:-(none)}"
  need_root "running in a root"
  local binds=("$PWD")
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    case "$1" in
      --bind) binds+=("$(cd "$2" && pwd)"); shift 2 ;;
      *) die "run: unknown option $1" ;;
    esac
  done
  [ "${1:-}" = "--" ] && shift
  [ $# -gt 0 ] || die "run: no command"
  local prelude; prelude=$(binfmt_lines "$(cat "$root/.arch")")
  [ -z "$prelude" ] || hold_binfmt
  # Inside the namespace: proc, dev, sys, a private tmp and the bound
  # folders (after the tmp, so that /tmp or a folder in it can be bound
  # too), then the command in the same directory.
  private_ns bash -c '
    set -e
    root=$1 dir=$2 nbinds=$3 prelude=$4; shift 4
    eval "$prelude"
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --rbind /sys "$root/sys"
    mount -t tmpfs tmpfs "$root/tmp"
    for ((i = 0; i < nbinds; i++)); do
      mkdir -p "$root$1"; mount --bind "$1" "$root$1"; shift
    done
    exec chroot "$root" /bin/sh -c "cd \"\$0\" && exec \"\$@\"" "$dir" "$@"
  ' bash "$root" "$PWD" "${#binds[@]}" "$prelude" "${binds[@]}" "$@"
}

cmd_release() {
  [ "$(id -u)" -eq 0 ] || return 0
  exec 9>>"$lock"
  if ! flock -n -x 9; then
    echo "scripts/roots.sh: QEMU registrations kept: another run on this machine still uses them" >&2
    return 0
  fi
  private_ns bash -c "set -e; $(mount_binfmt); exec \"$self\" _release"
}

cmd_check_mounts() {
  local left="" d
  for d in "$@"; do
    d=$(cd "$d" 2>/dev/null && pwd) || continue
    left+=$(awk -v t="$d/" 'index($2"/", t) == 1 {print "  " $2}' /proc/mounts)
  done
  [ -z "$left" ] || die "mounts left behind:"$'\n'"$left"
}

cmd_guard() {
  local dirs=() status=0
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do dirs+=("$1"); shift; done
  [ "${1:-}" = "--" ] && shift
  [ $# -gt 0 ] || die "guard: no command"
  # An interruption ends the command; the checks below still run.
  trap 'status=130' INT TERM HUP
  "$@" || status=$?
  trap - INT TERM HUP
  cmd_release || status=1
  ( cmd_check_mounts "${dirs[@]}" "$cache" ) || status=1
  return "$status"
}

case "${1:-}" in
  make) shift; cmd_make "$@" ;;
  run) shift; cmd_run "$@" ;;
  release) shift; cmd_release ;;
  _register) shift; cmd__register "$@" ;;
  _release) shift; cmd__release ;;
  check-mounts) shift; cmd_check_mounts "$@" ;;
  guard) shift; cmd_guard "$@" ;;
  *) die "usage: make SUITE ARCH [PACKAGE...] | run ROOT [--bind DIR]... -- COMMAND... | release | check-mounts DIR... | guard DIR... -- COMMAND..." ;;
esac
