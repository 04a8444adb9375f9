#!/usr/bin/env bash
# sdk_check.sh [BUILD_DIR]: installs the SDK of a build (build/tests by default, when it exists; else
# build/sdk, with the SDK's targets alone) stripped into a staging prefix, checks the installed layout,
# how its files were built and what they export, moves the staged install elsewhere, builds the
# installed examples (the C print_picture and the C++ usb_device_list) out of the tree against the
# installed SDK alone, once through find_package(QxPrinterSdk) and once through pkg-config, and runs
# each build on a simulator started from the moved install.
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

staged="$work/staged"
cmake --install "$build" --prefix "$staged" --strip >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "install failed (is $build built? cmake --build $build --target qx_sdk)"; }
pc=$(find "$staged" -name fendral.pc -path '*/pkgconfig/*' | head -1)
[ -n "$pc" ] || fail "no fendral.pc in the staged install"
libdir=$(dirname "$(dirname "$pc")")
sdkdir="$libdir/qx-printer-sdk"

# The folder of the build's sources: the install holds its udev rules, and no file names it.
source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")

# The library folder holds the public libraries' links alone, besides the package files and the SDK's
# folder (and udev's folder, when the library folder is lib/).
public=(qorvane fendral pelvant)
expected=(cmake pkgconfig qx-printer-sdk)
[ "$libdir" != "$staged/lib" ] || [ ! -d "$staged/lib/udev" ] || expected+=(udev)
for lib in "${public[@]}"; do
  expected+=("lib$lib.so" "lib$lib.so.1")
  [ "$(readlink -f "$libdir/lib$lib.so")" = "$sdkdir/lib$lib.so.1.0.0" ] ||
    fail "lib/lib$lib.so does not lead to qx-printer-sdk/lib$lib.so.1.0.0"
  [ "$(readlink "$libdir/lib$lib.so.1")" = "qx-printer-sdk/lib$lib.so.1.0.0" ] ||
    fail "lib/lib$lib.so.1 is not a relative link to qx-printer-sdk/lib$lib.so.1.0.0"
done
found=$(ls -A "$libdir" | sort | tr '\n' ' ')
wanted=$(printf '%s\n' "${expected[@]}" | sort | tr '\n' ' ')
[ "$found" = "$wanted" ] || fail "the library folder holds \"$found\", not \"$wanted\""

# The SDK's folder: every library by its runtime name, no development link, the product data, the programs.
for lib in "${public[@]}" qxplatform qorbel qorvist qormant; do
  [ -f "$sdkdir/lib$lib.so.1.0.0" ] && [ "$(readlink "$sdkdir/lib$lib.so.1")" = "lib$lib.so.1.0.0" ] ||
    fail "qx-printer-sdk/ misses lib$lib.so.1.0.0 or its runtime link lib$lib.so.1"
done
devlinks=$(find "$sdkdir" -name 'lib*.so' | tr '\n' ' ')
[ -z "$devlinks" ] || fail "qx-printer-sdk/ holds development links: $devlinks"
for data in '*.lut' '*.csv' '*.raw'; do
  [ -n "$(find "$sdkdir" -maxdepth 1 -name "$data")" ] || fail "qx-printer-sdk/ has no product data $data"
done
[ -z "$(find "$staged" -path "$sdkdir" -prune -o \( -name '*.lut' -o -name '*.csv' -o -name '*.raw' \) -print)" ] ||
  fail "product data lies outside qx-printer-sdk/"
programs=(qx-printer-sim)
[ -e "$build/bin/sarnet" ] && programs+=(sarnet)
for program in "${programs[@]}"; do
  [ -f "$sdkdir/$program" ] || fail "qx-printer-sdk/ has no $program"
  [ "$(readlink -f "$staged/bin/$program")" = "$sdkdir/$program" ] || fail "bin/$program does not lead to qx-printer-sdk/$program"
done
[ "$(ls -A "$staged/bin" | sort | tr '\n' ' ')" = "$(printf '%s\n' "${programs[@]}" | sort | tr '\n' ' ')" ] ||
  fail "bin/ holds $(ls -A "$staged/bin" | tr '\n' ' '), not the links to ${programs[*]}"
doc="$staged/share/doc/qx-printer-sdk"
for file in README.md examples/CMakeLists.txt examples/print_picture.c examples/usb_device_list.cpp; do
  [ -f "$doc/$file" ] || fail "share/doc/qx-printer-sdk/ has no $file"
done
# The udev rules lie where udev reads them with the prefix /usr, and nowhere else.
rules="$staged/lib/udev/rules.d"
for file in "$source"/data/udev/*.rules; do
  [ -e "$file" ] || continue
  cmp -s "$file" "$rules/${file##*/}" || fail "lib/udev/rules.d/ has no ${file##*/}"
done
[ -z "$(find "$staged" -name '*.rules' ! -path "$rules/*")" ] || fail "udev rules lie outside lib/udev/rules.d/"

# Built as Debian builds its packages: stripped, full RELRO with BIND_NOW; and, where the build is
# optimised, with the stack protector and the checked C library functions.
type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
sanitized=$(grep -cE '^QX_(SANITIZE|TSAN|FUZZ):BOOL=ON' "$build/CMakeCache.txt" || true)
for file in "$sdkdir"/lib*.so.1.0.0 "${programs[@]/#/$sdkdir/}"; do
  name=${file#"$staged/"}
  sections=$(readelf -SW "$file")
  ! grep -q '\.debug_info' <<<"$sections" || fail "$name is not stripped"
  readelf -lW "$file" | grep -q GNU_RELRO || fail "$name has no RELRO segment"
  readelf -dW "$file" | grep -q 'FLAGS.*BIND_NOW' || fail "$name is not linked with BIND_NOW"
done
# No installed file names the folder of the build's sources, nor does the debug information the
# libraries and programs were stripped of (taken from the build's files, whose run path is the build's).
mkdir "$work/debug"
for file in "$sdkdir"/lib*.so.1.0.0 "${programs[@]/#/$sdkdir/}"; do
  objcopy --only-keep-debug "$build/bin/${file##*/}" "$work/debug/${file##*/}"
done
naming=$(grep -rlF "$source/" "$staged" "$work/debug" | head -3 | tr '\n' ' ' || true)
[ -z "$naming" ] || fail "files name the source folder $source: $naming"
# Nor the links of the build folder's include roots, which no other checkout and no source package has:
# the headers reached through them are named by their folders in the tree. A build out of the tree
# would name the roots by its own path ($build/include_roots/...), one in the tree relative to it.
naming=$(grep -rlF "include_roots/" "$staged" "$work/debug" | head -3 | tr '\n' ' ' || true)
[ -z "$naming" ] || fail "files name the include roots of the build folder $build: $naming"
# Every unit compiled into them probes each page of a large stack frame, and on x86-64 has its code
# ready for control-flow protection (its branch targets marked), as the compiler notes in the unit's
# debug information. The linker marks a file for control-flow protection only where every object it
# links is marked, and the C library's start files of Debian 12 are not: hardening-check finds the mark
# on none of the release's files.
for file in "$work/debug"/*; do
  producers=$(strings -a "$file" | grep -E '^GNU C(\+\+)?[0-9]* [0-9]' | sort -u || true)
  if [ -z "$producers" ]; then
    echo "sdk_check: ${file##*/} has no debug information: how its units were compiled is not checked"
    continue
  fi
  flags=(-fstack-clash-protection)
  ! readelf -h "$file" | grep -q 'Machine:.*X86-64' || flags+=(-fcf-protection)
  for flag in "${flags[@]}"; do
    without=$(grep -cvE -- " $flag(=full)?( |\$)" <<<"$producers" || true)
    [ "$without" -eq 0 ] || fail "${file##*/} holds units compiled without $flag"
  done
done
# Every library exports under a version node of its own, nothing without one.
for file in "$sdkdir"/lib*.so.1.0.0; do
  unversioned=$(nm -D --defined-only "$file" | awk '$2 != "A" && $3 !~ /@@/ && n++ < 3 { printf "%s ", $3 }')
  [ -z "$unversioned" ] || fail "${file#"$staged/"} exports names without a version node: $unversioned..."
done
if [ "$type" != Debug ] && [ "$sanitized" -eq 0 ]; then
  symbols=$(nm -D --undefined-only "$sdkdir/libfendral.so.1.0.0")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "libfendral has no stack protector"
  grep -qE '__[a-z]+_chk@' <<<"$symbols" || fail "libfendral uses none of the checked C library functions"
fi
echo "sdk_check: the staged install is laid out as a Debian package would be, stripped and hardened"

# The install moved as a whole keeps working: everything below runs from the moved copy.
sdk="$work/sdk"
mv "$staged" "$sdk"
libdir="$sdk/${libdir#"$staged/"}"
sdkdir="$libdir/qx-printer-sdk"
doc="$sdk/share/doc/qx-printer-sdk"
# The staged .pc files alone, not the machine's.
unset PKG_CONFIG_PATH
export PKG_CONFIG_LIBDIR="$libdir/pkgconfig"
[ "$(readlink -f "$(pkg-config --variable=libdir fendral)")" = "$(readlink -f "$libdir")" ] ||
  fail "fendral.pc names $(pkg-config --variable=libdir fendral) as its libdir"

# The installed examples, copied alone into a folder of their own: nothing of the tree is on their
# include or library path.
example="$work/example"
cp -r "$doc/examples" "$example"
cmake -S "$example" -B "$work/with-cmake" -DCMAKE_PREFIX_PATH="$sdk" -DCMAKE_BUILD_TYPE=Release >/dev/null
found=$(sed -n 's/^QxPrinterSdk_DIR:PATH=//p' "$work/with-cmake/CMakeCache.txt")
[ "$(readlink -f "$found")" = "$(readlink -f "$libdir")/cmake/QxPrinterSdk" ] || fail "find_package took $found"
cmake --build "$work/with-cmake" -j 2 >/dev/null
mkdir -p "$work/with-pkg-config"
c_sources=(print_picture.c bmp_reader.c simulator_check.c fendral_library.c pelvant_library.c library_loader.c)
(cd "$example" && cc -std=c11 -O2 $(pkg-config --cflags fendral) "${c_sources[@]}" $(pkg-config --libs fendral) \
  -ldl -Wl,-rpath,"$libdir" -o "$work/with-pkg-config/print_picture")
(cd "$example" && cc -std=c11 -O2 -c simulator_check.c -o "$work/with-pkg-config/simulator_check.o" &&
  c++ -std=c++11 -O2 $(pkg-config --cflags qorvane) usb_device_list.cpp "$work/with-pkg-config/simulator_check.o" \
    $(pkg-config --libs qorvane) -Wl,-rpath,"$libdir" -o "$work/with-pkg-config/usb_device_list")

# The moved install's simulator, with a device that reads back what it is sent and a printer of the
# 23 family that writes what it prints.
mkdir -p "$work/prints"
printf 'device 5A1234\nfunction echo 7F3E:0101 id=MFG:QX;MDL:QX-ECHO;\ndevice 5C2100\nfunction 23 7F3E:2100\n' \
  >"$work/sim.conf"
"$sdk/bin/qx-printer-sim" --socket "$work/sim.sock" --config "$work/sim.conf" --output "$work/prints" \
  >"$work/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 200); do [ -S "$work/sim.sock" ] && break; sleep 0.05; done
[ -S "$work/sim.sock" ] || { cat "$work/sim.out" >&2; fail "the moved install's simulator did not start"; }
export QX_USB_SIM="$work/sim.sock" QX_IPC_NAMESPACE="sdk-check-$$"

# Through the link in the library folder, Fendral still reads its settings file in its own file's
# folder: a log switched on there is written.
printf '[Log]\r\nOutput=1\r\nFileName=%s\r\nLogLevel=INFO\r\n' "$work/log/fendral.log" >"$sdkdir/debug.ini"
for way in with-cmake with-pkg-config; do
  # The moved install's libraries and what they need, never a build's.
  for pair in print_picture:fendral usb_device_list:qorvane; do
    program="$work/$way/${pair%%:*}"
    lib=lib${pair#*:}.so.1
    linked=$(ldd "$program" | awk -v lib="$lib" '$1 == lib { print $3 }')
    [ "$(readlink -f "$linked")" = "$sdkdir/$lib.0.0" ] || fail "$way: ${program##*/} links ${linked:-no $lib}, not the moved one"
    ! ldd "$program" | grep -q "not found" || fail "$way: ${program##*/} misses a library: $(ldd "$program" | grep 'not found')"
  done

  before=$(find "$work/prints" -name '*.png' ! -name '*_matte.png' | wc -l)
  "$work/$way/print_picture" >"$work/$way.out" 2>&1 ||
    { cat "$work/$way.out" "$work/sim.out" >&2; fail "$way: print_picture failed"; }
  after=$(find "$work/prints" -name '*.png' ! -name '*_matte.png' | wc -l)
  [ "$after" -eq $((before + 1)) ] || { cat "$work/$way.out" "$work/sim.out" >&2; fail "$way: no sheet was printed"; }
  echo "sdk_check: $way: print_picture printed ($(tail -1 "$work/$way.out"))"

  "$work/$way/usb_device_list" >"$work/$way.list" 2>&1 ||
    { cat "$work/$way.list" "$work/sim.out" >&2; fail "$way: usb_device_list failed"; }
  grep -q 'read back 14 on PIPE02: "hello, printer"' "$work/$way.list" ||
    { cat "$work/$way.list" >&2; fail "$way: usb_device_list exchanged no transfer through Qorvane's handles"; }
  echo "sdk_check: $way: usb_device_list wrote, read and closed its handles"
done
# The INFO level, read from that file, writes the start lines of the exports.
grep -q 'QXUXSearchPrinters >> START' "$work/log/fendral.log" 2>/dev/null ||
  fail "Fendral did not write the log its settings file beside it switches on"
rm "$sdkdir/debug.ini"
echo "sdk_check: Fendral reads its settings file in qx-printer-sdk/"

# The installed tool runs from the SDK's folder, through the link in bin/, with what it loads beside it.
if [ -e "$sdk/bin/sarnet" ]; then
  tool=$(readlink -f "$sdk/bin/sarnet")
  for file in image/adjptn1.bmp libqormant.so.1 libfendral.so.1 libpelvant.so.1; do
    [ -e "${tool%/*}/$file" ] || fail "the tool has no $file beside it"
  done
  ! ldd "$tool" | grep -q "not found" || fail "the installed tool misses a library: $(ldd "$tool" | grep 'not found')"
fi
echo "sdk_check: the SDK installed from $build builds and runs its examples through find_package and pkg-config"
