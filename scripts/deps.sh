#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# As root it runs apt-get; otherwise it prints the exact command and fails.
set -euo pipefail
# Everything `make` and `make test` compile or run against. Compilers by
# their versioned names, as the presets call them.
packages=(cmake make g++-12 libtsan2 zip unzip jq googletest libgtest-dev libgmock-dev
          libbenchmark-dev valgrind g++-mingw-w64-x86-64 wine wine64 clang-14 libclang-rt-14-dev
          librsvg2-bin imagemagick libtiff-tools chromium libxml2-utils "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "missing packages; run as root:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi
