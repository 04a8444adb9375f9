#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. With --sanitize, in the sanitizer build;
# with --tsan, the shared-state, print-path and imaging-thread tests in the ThreadSanitizer build; with
# --m32, the public headers, the records' size checks and the record tests built for a 32-bit target.
# With QX_PHASE_LOG naming a file, the time of each phase is added to it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
mode=${1:-}
name=normal
dir="$root/build/tests"
opts=(-DQX_BUILD_TESTS=ON)
targets=()
select=()
case "$mode" in
  "") ;;
  --sanitize)
    name=sanitizer
    dir="$root/build/sanitize"
    opts=(-DQX_BUILD_TESTS=ON -DQX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
    ;;
  --tsan)
    name=tsan
    dir="$root/build/tsan"
    opts=(-DQX_BUILD_TESTS=ON -DQX_TSAN=ON)
    # The shared state of the processes (section, mutexes, lists, tables, busy ports, send lock) and
    # the print path from the export down to the job threads, in both builds, and the tool's wait for its
    # print; only their test programs are built.
    targets=(platform_tests fendral_link_tests fendral_engines_tests fendral_api_tests pelvant_link_tests
      pelvant_engines_tests pelvant_api_tests sarnet_print_tests imaging_tests)
    suites="NamedMutexTest|SharedSectionTest|HolderLockTest|KilledHolderTest"
    suites+="|KilledPrintProcessTest|CancelledCallerTest|ForkedChildOfKilledProcessTest"
    suites+="|CancelDeferralTest|ExitBesideSearchTest"
    suites+="|SharedStateProcessTest|SharedListsTest|ConnectPSInfoListTest"
    suites+="|PrintJobListTest|CanAppendPrintJob|RegisterLimitTest"
    suites+="|JobInfoTableTest|RegistJobInfoTest|DeleteJobInfoTest|JobNoTableTest|AllocJobNoTest"
    suites+="|DevicePathTableTest|PrintFrameTableTest|UsbTransportTest|OpenAfterTheMutexOwnerDiedTest"
    suites+="|SendImagePrintLockTest|KilledJobAheadTest"
    suites+="|PrintJobTest|SharedPrinterTest|PrintStagesTest|LayoutPrintTest|HeldImageGivenUpTest|R85TwoUpPrintTest"
    suites+="|JobThreadsDetachTest|DetachWithJobTest|SendImagePrintExportTest|Model16ExportsTest|Model16PrintTest"
    suites+="|Print2600Test|QueryModel2600Test|Print52Test|QueryModel52Test"
    suites+="|Qxu4PrintTest|QxuaExports4kTest|LegacyPrintTest|LegacySorterPrintTest|Series4PrintTest|OlderRoadTest"
    # The second build's own: two jobs on one sheet, its road to the older series' threads, a job waiting its turn.
    suites+="|TwoImageSheetTest|OlderRoadExportsTest|WaitJobNoFirstTest"
    # The tool's wait for a print's end, released from the library's job thread.
    suites+="|PatternPrintTest|PatternRetryTest"
    # The imaging threads: the pool (also in a child forked while it ends), the band cache, and the
    # kernels that split a band over them (their tests at several thread limits only: the others compare
    # whole bands, slowly under the checker).
    suites+="|ImagingThreadPoolTest|ImagingThreadPoolForkTest|BandBufferCacheTest|ParallelRowsTest"
    tests="ImageEffect23Test\\.(MatchesTheReferenceAtEveryThreadLimit|RunsInsideTasksOfTheImagingThreads)"
    tests+="|BandImageScaleTest\\.MatchesThePlainFormulasAtEveryThreadLimit"
    # A parameterised suite's tests carry their instantiation's name before the suite's.
    select=(-R "^([A-Za-z0-9_]+/)?(($suites)\\.|($tests)\$)")
    if [ -f "$root/scripts/tsan.supp" ]; then
      export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp${TSAN_OPTIONS:+ $TSAN_OPTIONS}"
    fi
    ;;
  --m32)
    name=32-bit
    dir="$root/build/m32"
    export QX_SOURCE_DIR="$root/checks"
    opts=(-DCMAKE_C_FLAGS=-m32 -DCMAKE_CXX_FLAGS=-m32)
    ;;
  *)
    echo "usage: $0 [--sanitize | --tsan | --m32]" >&2
    exit 2
    ;;
esac

phase() {
  local what=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  [ -z "${QX_PHASE_LOG:-}" ] || printf '%s %s\t%d\t%s\n' "$name" "$what" $((SECONDS - start)) \
    "$([ $status -eq 0 ] && echo ok || echo FAILED)" >> "$QX_PHASE_LOG"
  return $status
}

# The test programs build their files in batches: a file-scope name must be unique within its program.
[ "$mode" != "" ] || phase "test names" python3 "$root/scripts/check_test_names.py"
# Every export defers the cancellation of its caller's thread for its whole span.
[ "$mode" != "" ] || phase "export guards" python3 "$root/scripts/check_export_guards.py"
# A header is included by its include root's name, never by a path from the including file's folder.
[ "$mode" != "" ] || phase "includes" python3 "$root/scripts/check_includes.py"
phase "configure+build" "$root/scripts/build.sh" "$dir" "${opts[@]}" -- "${targets[@]}"
if [ "$mode" = "--m32" ] && ! "$dir/records_32bit_tests" --gtest_list_tests >/dev/null 2>&1; then
  # A kernel without support for 32-bit programs runs them through the user-mode emulator.
  "$root/scripts/install-deps.sh" qemu-user
  cmake "$dir" -DQX_TEST_LAUNCHER=qemu-i386 >/dev/null
fi
cd "$dir"
# As many tests at once as CTEST_PARALLEL_LEVEL says, else as many as the build's jobs.
parallel=${CTEST_PARALLEL_LEVEL:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
phase tests ctest --output-on-failure -j "$parallel" --timeout 600 "${select[@]}"
