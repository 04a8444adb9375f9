#!/usr/bin/env bash
# sdk_check.sh [BUILD_DIR]: installs the SDK of a build (build/tests by default, when it exists; else
# build/sdk, with the SDK's targets alone) into a staging prefix, builds the C example print_picture out
# of the tree against the installed SDK alone, once through find_package(QxPrinterSdk) and once through
# pkg-config, and prints with each build on a simulator started from the staged install.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-}
if [ -z "$build" ]; then
  build="$root/build/tests"
  [ -f "$build/CMakeCache.txt" ] || build="$root/build/sdk"
fi
# A build that exists is taken as it stands (CI's normal phase has just built it whole): checking it
# again would cost more than the rest of the check.
[ -f "$build/CMakeCache.txt" ] || "$root/scripts/build.sh" "$build" -DQX_BUILD_TESTS=OFF -- qx_sdk

work=$(mktemp -d)
sim_pid=""
trap '[ -z "$sim_pid" ] || { kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; } || true; rm -rf "$work"' EXIT
fail() {
  echo "sdk_check: $*" >&2
  exit 1
}

sdk="$work/sdk"
cmake --install "$build" --prefix "$sdk" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "install failed (is $build built? cmake --build $build --target qx_sdk)"; }
pc=$(find "$sdk" -name fendral.pc -path '*/pkgconfig/*' | head -1)
[ -n "$pc" ] || fail "no fendral.pc in the staged install"
# The staged .pc files alone, not the machine's.
unset PKG_CONFIG_PATH
export PKG_CONFIG_LIBDIR="${pc%/*}"
libdir=$(pkg-config --variable=libdir fendral)

# The example, alone in a folder of its own: nothing of the tree is on its include or library path.
example="$work/example"
mkdir -p "$example"
for file in print_picture.c print_library.h bmp_reader simulator_check fendral_library pelvant_library \
  library_loader; do
  case "$file" in
    *.[ch]) cp "$root/examples/$file" "$example/" ;;
    *) cp "$root/examples/$file.c" "$root/examples/$file.h" "$example/" ;;
  esac
done
sources=(print_picture.c bmp_reader.c simulator_check.c fendral_library.c pelvant_library.c library_loader.c)
cat >"$example/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(print_picture_example C)
find_package(QxPrinterSdk 1 REQUIRED COMPONENTS fendral)
add_executable(print_picture ${sources[*]})
set_target_properties(print_picture PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
target_link_libraries(print_picture PRIVATE QxPrinterSdk::fendral \${CMAKE_DL_LIBS})
EOF
cmake -S "$example" -B "$work/with-cmake" -DCMAKE_PREFIX_PATH="$sdk" -DCMAKE_BUILD_TYPE=Release >/dev/null
found=$(sed -n 's/^QxPrinterSdk_DIR:PATH=//p' "$work/with-cmake/CMakeCache.txt")
[ "$(readlink -f "$found")" = "$(readlink -f "$libdir")/cmake/QxPrinterSdk" ] || fail "find_package took $found"
cmake --build "$work/with-cmake" -j 2 >/dev/null
mkdir -p "$work/with-pkg-config"
(cd "$example" && cc -std=c11 -O2 $(pkg-config --cflags fendral) "${sources[@]}" $(pkg-config --libs fendral) \
  -ldl -Wl,-rpath,"$libdir" -o "$work/with-pkg-config/print_picture")

# The staged simulator, with one printer of the 23 family that writes what it prints.
mkdir -p "$work/prints"
printf 'device 5C2100\nfunction 23 7F3E:2100\n' >"$work/sim.conf"
"$sdk/bin/qx-printer-sim" --socket "$work/sim.sock" --config "$work/sim.conf" --output "$work/prints" \
  >"$work/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 200); do [ -S "$work/sim.sock" ] && break; sleep 0.05; done
[ -S "$work/sim.sock" ] || { cat "$work/sim.out" >&2; fail "the staged simulator did not start"; }
export QX_USB_SIM="$work/sim.sock" QX_IPC_NAMESPACE="sdk-check-$$"

for way in with-cmake with-pkg-config; do
  program="$work/$way/print_picture"
  # The staged Fendral and what it needs, never a build's.
  linked=$(ldd "$program" | awk '$1 == "libfendral.so.1" { print $3 }')
  [ "$(readlink -f "$linked")" = "$(readlink -f "$libdir")/libfendral.so.1.0.0" ] ||
    fail "$way: print_picture links ${linked:-no libfendral.so.1}, not the staged one"
  before=$(find "$work/prints" -name '*.png' ! -name '*_matte.png' | wc -l)
  "$program" >"$work/$way.out" 2>&1 || { cat "$work/$way.out" "$work/sim.out" >&2; fail "$way: print_picture failed"; }
  after=$(find "$work/prints" -name '*.png' ! -name '*_matte.png' | wc -l)
  [ "$after" -eq $((before + 1)) ] || { cat "$work/$way.out" "$work/sim.out" >&2; fail "$way: no sheet was printed"; }
  echo "sdk_check: $way: printed ($(tail -1 "$work/$way.out"))"
done

# The installed tool runs from the library folder, through the link in bin/, with its pattern beside it.
if [ -e "$sdk/bin/sarnet" ]; then
  tool=$(readlink -f "$sdk/bin/sarnet")
  [ "${tool%/*}" = "$(readlink -f "$libdir")" ] || fail "bin/sarnet leads to $tool, not into the library folder"
  [ -f "${tool%/*}/image/adjptn1.bmp" ] || fail "the tool's pattern is not beside it"
  ! ldd "$tool" | grep -q "not found" || fail "the installed tool misses a library: $(ldd "$tool" | grep 'not found')"
fi
echo "sdk_check: the SDK installed from $build builds and prints through find_package and pkg-config"
