#!/usr/bin/env bash
# The inspector as shipped to plugin authors, into OUT (default dist/):
#   xojo-plugin-inspector      Linux x86-64, for every glibc from 2.17 on, the
#                              floor of the plugin's own Linux editions: Zig's
#                              clang with its own C++ library linked in, over
#                              glibc 2.17's symbols (scripts/zig.sh)
#   xojo-plugin-inspector.exe  Windows x86-64, the MinGW build of the windows
#                              preset (C and C++ runtimes linked in)
#   xojo-plugin-inspector.md   the short manual (docs/inspector.md)
# Needs the windows preset built (make build-windows).
#   scripts/ship_inspector.sh [OUT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/dist}
exe=$root/build/windows/xojo-plugin-inspector.exe
[ -f "$exe" ] || { echo "$0: $exe is missing (make build-windows)" >&2; exit 1; }
zig=$("$root/scripts/zig.sh")
cache=${NSTEXT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/nstext}
export ZIG_GLOBAL_CACHE_DIR=$cache/zig-cache
build=$root/build/inspector-dist
export ZIG_LOCAL_CACHE_DIR=$build/zig-cache
mkdir -p "$build" "$out"

# The help's built-in texts, as the CMake build makes them.
texts=$build/inspector_texts.cpp
awk -v texts="$root/tools/inspector/templates/help.txt" '
  /@INSPECTOR_HELP_TEXTS@/ {
    split($0, parts, "@INSPECTOR_HELP_TEXTS@")
    printf "%s", parts[1]
    while ((getline line < texts) > 0) print line
    printf "%s\n", parts[2]
    next
  }
  { print }' "$root/tools/inspector/templates/texts.cpp.in" >"$texts.new"
cmp -s "$texts.new" "$texts" 2>/dev/null || mv "$texts.new" "$texts"
rm -f "$texts.new"

# The test kit's public headers as installed, which the inspector includes.
kit=$build/kit-include/xojo_plugin_testkit
mkdir -p "$kit/interface"
cp "$root"/kit/include/xojo_plugin_testkit/*.h "$kit/"
cp "$root/interface/types.h" "$root/interface/declared_types.h" "$kit/interface/"

version=$(head -n 1 "$root/VERSION")
"$zig" c++ -target x86_64-linux-gnu.2.17 -std=c++20 -O2 -DNDEBUG "-DNSTEXT_VERSION=\"$version\"" -I"$root" \
  -I"$build/kit-include" "$root"/tools/inspector/*.cpp "$root"/kit/src/*.cpp "$root"/hostsim/*.cpp "$root"/runner/*.cpp "$texts" \
  -ldl -s -o "$build/xojo-plugin-inspector"
cp "$build/xojo-plugin-inspector" "$out/xojo-plugin-inspector"
cp "$exe" "$out/xojo-plugin-inspector.exe"
cp "$root/docs/inspector.md" "$out/xojo-plugin-inspector.md"
echo "wrote $out/xojo-plugin-inspector, xojo-plugin-inspector.exe and xojo-plugin-inspector.md"
