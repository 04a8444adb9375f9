#!/usr/bin/env bash
# build.sh BUILD_DIR [cmake options...] [-- target...]: configures and builds the tree (QX_SOURCE_DIR,
# when set, in place of the top of the tree), all of it or only the targets named after "--".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
opts=()
while (($#)) && [ "$1" != "--" ]; do opts+=("$1"); shift; done
targets=()
if (($#)); then shift; targets=("$@"); fi
# The compiler cache lives outside the tree (ccache's own folder, ~/.cache/ccache by default) and holds
# a few builds of every kind the tests use. The folder a file is compiled in is part of what the cache
# hashes, as the object names it: the tree's builds name the paths below its top relative to it
# (-ffile-prefix-map; the base folder makes the paths the compiler is given relative too), so a build
# folder at the same place in another checkout takes the same objects, while a build whose objects
# name their own folder (one outside the tree, the 32-bit check, which maps nothing) keeps its own.
# The test programs include the test framework precompiled, which the cache takes only when told that
# the macros and times a precompiled header holds are the build's own.
unset CCACHE_NOHASHDIR
export CCACHE_BASEDIR="$root" CCACHE_HASHDIR=1 CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}pch_defines,time_macros"
# Ninja schedules the whole tree's compiles as one graph, where make's recursion idles between targets;
# a folder keeps the generator it was made with.
generator=()
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
cmake -S "${QX_SOURCE_DIR:-$root}" -B "$dir" "${generator[@]}" "${opts[@]}" >/dev/null
# Every processor, unless CMAKE_BUILD_PARALLEL_LEVEL says how many (cmake --build reads it itself when
# it is given no -j).
build=(cmake --build "$dir")
[ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ] || build+=(-j "$(nproc)")
if ((${#targets[@]})); then build+=(--target "${targets[@]}"); fi
"${build[@]}"
