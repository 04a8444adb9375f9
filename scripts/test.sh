#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. With --sanitize, in the sanitizer build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
dir="$root/build/tests"
opts=(-DQX_BUILD_TESTS=ON)
if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build/sanitize"
  opts=(-DQX_BUILD_TESTS=ON -DQX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi
"$root/scripts/build.sh" "$dir" "${opts[@]}"
cd "$dir"
ctest --output-on-failure -j "$(nproc)" --timeout 600
