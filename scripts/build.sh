#!/usr/bin/env bash
# build.sh BUILD_DIR [cmake options...]: configures and builds the tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
# The compiler cache lives outside the tree; paths below the top are hashed relative to it, so that two
# checkouts of one tree share their objects.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$dir" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
