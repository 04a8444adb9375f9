#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo against the printer simulator.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build/demo" -DQX_BUILD_TESTS=OFF
bin="$root/build/demo/bin"

work=$(mktemp -d)
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
prints="$root/build/demo/prints"
mkdir -p "$prints"
"$bin/qx-printer-sim" --socket "$work/sim.sock" --config "$root/sim/demo/demo.conf" --output "$prints" \
  >"$work/sim.out" &
sim_pid=$!
for _ in $(seq 100); do [ -S "$work/sim.sock" ] && break; sleep 0.05; done
echo "simulator: $(head -1 "$work/sim.out")"
export QX_USB_SIM="$work/sim.sock" QX_IPC_NAMESPACE="demo-$$"
"$bin/usb_device_list"
# A picture given as the first argument (an uncompressed 24-bit BMP), else a drawn test card.
"$bin/print_picture" "$@"
echo "the printed sheet: $(ls -t "$prints"/*.png | head -1)"
