#!/usr/bin/env bash
# fuzz.sh [seconds-per-harness]: builds the libFuzzer harnesses (clang, build/fuzz) and runs each on
# a copy of its seed corpus for the given time (default 30). Fails when any harness finds a crash, a
# leak or a time-out, and names the reproducer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
dir="$root/build/fuzz"

"$root/scripts/install-deps.sh" clang
# The fuzzer runtime of the compiler's version.
if [ ! -e "$(clang -print-resource-dir)/lib/linux/libclang_rt.fuzzer-x86_64.a" ]; then
  "$root/scripts/install-deps.sh" "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
fi

CC=clang CXX=clang++ "$root/scripts/build.sh" "$dir" -DQX_FUZZ=ON -- qx_fuzzers

# Everything the harnesses write stays in the build folder.
work="$dir/run"
rm -rf "$work"
mkdir -p "$work/tmp"
export TMPDIR="$work/tmp"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# One harness on a copy of its corpus; its outcome goes to its folder.
run_one() {
  local name=$1 corpus=$2 copy="$work/$1/corpus"
  mkdir -p "$copy" "$work/$name/found"
  [ -d "$corpus" ] && cp -r "$corpus/." "$copy/"
  local status=0
  (cd "$work/$name" && "$dir/bin/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/$name/found/" "$copy" >"$work/$name/log" 2>&1) || status=$?
  echo "$status" >"$work/$name/status"
}

# The harnesses are single-threaded: run as many at once as there are cores (at most four).
parallel=$(nproc)
((parallel > 4)) && parallel=4
names=()
while read -r name corpus; do
  [ -n "$name" ] || continue
  names+=("$name")
  while (($(jobs -rp | wc -l) >= parallel)); do wait -n || true; done
  run_one "$name" "$corpus" &
done <"$dir/fuzzers.txt"
wait

failed=()
for name in "${names[@]}"; do
  echo "== $name (${seconds}s)"
  if [ "$(cat "$work/$name/status" 2>/dev/null)" != 0 ]; then
    tail -n 40 "$work/$name/log"
    for artifact in "$work/$name/found"/*; do
      [ -e "$artifact" ] && echo "reproducer: $artifact (run: $dir/bin/$name $artifact)"
    done
    failed+=("$name")
  else
    grep -E "^stat::number_of_executed_units|^#[0-9]+ *DONE" "$work/$name/log" | tail -n 1 || true
  fi
done

if ((${#failed[@]})); then
  echo "harnesses that found a fault: ${failed[*]}"
  exit 1
fi
echo "every harness ran ${seconds}s without a fault"
