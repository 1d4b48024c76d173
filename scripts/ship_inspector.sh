#!/usr/bin/env bash
# The Linux x86-64 inspector as shipped to plugin authors, for every glibc
# from the floor of the plugin's own Linux x86-64 edition on (editions.txt;
# 2.17): Zig's clang with its own C++ library linked in, over that glibc's
# symbols (scripts/zig.sh), into OUT (default dist/xojo-plugin-inspector).
# The Makefile ships beside it the Windows x86-64 tool of the windows preset
# and the manual, docs/inspector.md.
#   scripts/ship_inspector.sh [OUT]
#   scripts/ship_inspector.sh --inputs     the files it is built from, one a
#                                          line, from the project root
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/dist/xojo-plugin-inspector}
case $out in /*|--inputs) ;; *) out=$PWD/$out ;; esac
cd "$root"
# What it compiles, and what those include.
sources=(tools/inspector/*.cpp kit/src/*.cpp hostsim/*.cpp runner/*.cpp)
headers=(tools/inspector/*.h kit/src/*.h kit/include/xojo_plugin_testkit/*.h hostsim/*.h runner/*.h interface/*.h)
texts=(tools/inspector/templates/help.txt tools/inspector/templates/texts.cpp.in)
if [ "${1:-}" = --inputs ]; then
  printf '%s\n' "${sources[@]}" "${headers[@]}" "${texts[@]}" editions.txt \
    kit/stage_headers.cmake scripts/ship_inspector.sh scripts/editions.sh scripts/zig.sh
  exit 0
fi
zig=$("$root/scripts/zig.sh")
cache=${NSTEXT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/nstext}
export ZIG_GLOBAL_CACHE_DIR=$cache/zig-cache
build=$root/build/inspector-dist
export ZIG_LOCAL_CACHE_DIR=$build/zig-cache
mkdir -p "$build" "$(dirname "$out")"

# The help's built-in texts, as the CMake build makes them.
generated=$build/inspector_texts.cpp
awk -v texts="${texts[0]}" '
  /@INSPECTOR_HELP_TEXTS@/ {
    split($0, parts, "@INSPECTOR_HELP_TEXTS@")
    printf "%s", parts[1]
    while ((getline line < texts) > 0) print line
    printf "%s\n", parts[2]
    next
  }
  { print }' "${texts[1]}" >"$generated.new"
cmp -s "$generated.new" "$generated" 2>/dev/null || mv "$generated.new" "$generated"
rm -f "$generated.new"

# The test kit's public headers as installed, which the inspector includes:
# staged as the kit's build stages them.
cmake -DSOURCE_DIR="$root" -DSTAGE="$build/kit-include" -P kit/stage_headers.cmake

glibc=$(scripts/editions.sh floor "Linux x86-64" glibc)
"$zig" c++ -target "x86_64-linux-gnu.$glibc" -std=c++20 -O2 -DNDEBUG -I"$root" \
  -I"$build/kit-include" "${sources[@]}" "$generated" -ldl -s -o "$build/xojo-plugin-inspector"
cp "$build/xojo-plugin-inspector" "$out"
echo "wrote $out"
