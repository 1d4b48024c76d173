#!/bin/sh
# Runs `zig TOOL ARG...` (cc, c++, ar, ...) with Zig's own caches in the
# shared cache beside it, installing Zig first when it is missing
# (scripts/zig.sh). The compiler that CMake calls for the presets built by
# Zig.
#
#   scripts/zig-run.sh TOOL [ARG...]
set -e
zig=$("$(dirname "$0")/zig.sh")
# $cache/zig-VERSION-DIGEST/zig -> $cache/zig-cache
ZIG_GLOBAL_CACHE_DIR=${zig%/*/zig}/zig-cache
export ZIG_GLOBAL_CACHE_DIR
exec "$zig" "$@"
