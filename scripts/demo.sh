#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo against the printer simulator.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build/demo" -DQX_BUILD_TESTS=OFF
bin="$root/build/demo/bin"

work=$(mktemp -d)
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
"$bin/qx-printer-sim" --socket "$work/sim.sock" --config "$root/sim/demo/demo.conf" >"$work/sim.out" &
sim_pid=$!
for _ in $(seq 100); do [ -S "$work/sim.sock" ] && break; sleep 0.05; done
echo "simulator: $(head -1 "$work/sim.out")"
QX_USB_SIM="$work/sim.sock" QX_IPC_NAMESPACE="demo-$$" "$bin/usb_device_list"
