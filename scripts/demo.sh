#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo against the printer simulator.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build/demo" -DQX_BUILD_TESTS=OFF
bin="$root/build/demo/bin"

work=$(mktemp -d)
sim_pid="" tool_pid=""
trap 'kill $sim_pid $tool_pid 2>/dev/null || true; wait $sim_pid $tool_pid 2>/dev/null || true; rm -rf "$work"' EXIT
prints="$root/build/demo/prints"
mkdir -p "$prints"
"$bin/qx-printer-sim" --socket "$work/sim.sock" --config "$root/sim/demo/demo.conf" --output "$prints" \
  >"$work/sim.out" &
sim_pid=$!
for _ in $(seq 100); do [ -S "$work/sim.sock" ] && break; sleep 0.05; done
echo "simulator: $(head -1 "$work/sim.out")"
export QX_USB_SIM="$work/sim.sock" QX_IPC_NAMESPACE="demo-$$"
"$bin/usb_device_list"
# A picture given as the first argument (an uncompressed 24-bit BMP), else a drawn test card; further
# arguments go to print_picture too (--help, --printer N).
touch "$work/before-print"
status=0
"$bin/print_picture" "$@" || status=$?
# The simulator writes its pictures beside its printing; once it has ended, every sheet is written.
kill "$sim_pid" && wait "$sim_pid" || true
sim_pid=""
# What the simulator refused, if anything: the lines after its socket path.
tail -n +2 "$work/sim.out" | sed 's/^/simulator: /'
# Earlier sheets stay beside it under names of their own; this run's is the newest.
sheet=$(find "$prints" -maxdepth 1 -name '*.png' ! -name '*_matte.png' -newer "$work/before-print" -printf '%T@ %p\n' |
  sort -n | tail -1 | cut -d' ' -f2-)
if [ -n "$sheet" ]; then
  echo "the printed sheet: $sheet"
else
  echo "no sheet was printed"
fi

# The adjustment tool on a display: its own simulator with one QX-R85, until its window is closed.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$bin/sarnet" ]; then
  "$bin/qx-printer-sim" --socket "$work/tool.sock" --config "$root/sim/demo/tool.conf" --output "$prints" \
    >"$work/tool.out" &
  tool_pid=$!
  for _ in $(seq 100); do [ -S "$work/tool.sock" ] && break; sleep 0.05; done
  echo "the adjustment tool: Print, pick a number, Set; close its window to end the demo"
  QX_USB_SIM="$work/tool.sock" "$bin/sarnet" || true
else
  echo "the adjustment tool needs a display: QX_USB_SIM=<socket> $bin/sarnet"
fi
exit "$status"
