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
# a few builds of every kind the tests use. It serves the rebuilds of one checkout: the batches of files
# a target compiles together name their files by full path, so another checkout's batches differ (paths
# on the command line are hashed relative to the top, which the few files outside batches still share).
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Ninja schedules the whole tree's compiles as one graph, where make's recursion idles between targets;
# a folder keeps the generator it was made with.
generator=()
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
cmake -S "${QX_SOURCE_DIR:-$root}" -B "$dir" "${generator[@]}" "${opts[@]}" >/dev/null
build=(cmake --build "$dir" -j "$(nproc)")
if ((${#targets[@]})); then build+=(--target "${targets[@]}"); fi
"${build[@]}"
