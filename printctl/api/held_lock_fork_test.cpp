// A process forks a child without exec while one of its threads holds one of the library's short locks
// (a print server that forks a worker per job while its own threads are inside the library): the fork
// waits for the lock, and the child searches, prints and asks the status as a process that has not
// printed yet, in both builds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "api/forked_child_test_support.h"
#include "api/oldest/qxux_page_settings.h"
#include "api/printer_search_test_fixture.h"
#include "profile/build_exports.h"
#include "profile/build_profile.h"
#include "engines/engine_globals.h"
#include "engines/engine_test_support.h"
#include "engines/job_completion_test_support.h"
#include "engines/job_threads.h"
#include "engines/print_data_list.h"
#include "imaging/band_buffer_cache.h"
#include "imaging/color_resources.h"
#include "imaging/imaging_thread_pool.h"
#include "link/log_writer.h"
#include "link/section_holders.h"
#include "platform/diagnostic.h"
#include "platform/ipc_namespace.h"
#include "platform/resources.h"
#include "platform/testing/blocked_thread.h"
#include "platform/testing/child_process.h"
#include "platform/testing/forked_child_wait.h"

namespace qx::testing {
namespace {

// One lock: how another thread holds it and lets go of it, and a call of the child's that takes it
// where its search and print may not (null where they do).
struct HeldLockCase {
  const char* name;
  void (*hold)();
  void (*release)();
  void (*alsoTake)();
};

const HeldLockCase kHeldLockCases[] = {
    {"BandBufferCache", [] { BandBufferCacheLock().lock(); }, [] { BandBufferCacheLock().unlock(); }, nullptr},
    {"PrintDataList", [] { printctl::g_printDataList.LockForFork(); },
     [] { printctl::g_printDataList.UnlockInParent(); }, nullptr},
    {"JobThreads", &printctl::PrepareJobThreadsForFork, &printctl::ResumeJobThreadsInParent, nullptr},
    {"JobEntries", &printctl::LockJobEntriesForFork, &printctl::UnlockJobEntriesAfterFork, nullptr},
    {"Log", &printctl::LockLogForFork, &printctl::UnlockLogInParent, nullptr},
    {"Resources", [] { plat::ResourceLockForTesting().lock(); }, [] { plat::ResourceLockForTesting().unlock(); },
     [] { FindColorResource(kColorTable3DDefaultId); }},
    {"IpcPlace", [] { plat::IpcPlaceLockForTesting().lock(); }, [] { plat::IpcPlaceLockForTesting().unlock(); },
     [] { plat::IpcNamespace(); }},
    {"DiagnosticSink", [] { plat::DiagnosticSinkLockForTesting().lock(); },
     [] { plat::DiagnosticSinkLockForTesting().unlock(); }, [] { plat::SetDiagnosticSink({}); }},
    QX_FULL_BUILD_ONLY({"QxuxPageSettings", [] { printctl::QxuxPageSettingsLock().lock(); },
                        [] { printctl::QxuxPageSettingsLock().unlock(); },
                        [] { printctl::LoadQxuxPageSettings(); }},)
};

// The child's exit code when it does not end within a step.
constexpr int kHeldLockChildHung = 64;

// Whether a print on the listed unit is taken and its job ends with 0.
bool PrintsOnTheListedUnit(const QXDIDinfo& printer) {
  const QXAPrinterParams params = PrinterParams(kListedUnit.paramsVersion, 240, 160);
  QXAImageEffectParams effect = DefaultEffect(kListedUnit.effectVersion);
  effect.overcoatMode = -1;
  CallerBand image(240, 160, 240 * 3);
  return QXUASendImagePrint(&params, &image.band, kListedUnit.effectVersion != 0 ? &effect : nullptr, 0,
                            &Completions::Callback, 1, &printer) == Error_NoError &&
         Completions::WaitFor(1) && JobThreadsEnd() && Completions::Jobs().back().errCode == Error_NoError;
}

// The forked child: what it saw, as ForkedChildFault bits.
int UseTheLibraryAsAFreshProcess(const QXDIDinfo& printer, void (*alsoTake)()) {
  if (alsoTake != nullptr) alsoTake();
  int faults = 0;
  std::vector<QXDIDinfo> records(32);
  uint32_t needed = 0, count = 0;
  bool listed = false;
  if (QXUXSearchPrinters(records.data(), static_cast<uint32_t>(records.size() * sizeof(QXDIDinfo)), &needed,
                         &count) == Error_NoError) {
    for (uint32_t i = 0; i < count && i < records.size(); ++i) {
      listed |= records[i].usbNo == printer.usbNo && records[i].printerID == printer.printerID;
    }
  }
  if (!listed) faults |= kForkedChildNotListed;
  if (!PrintsOnTheListedUnit(printer)) faults |= kForkedChildPrintFailed;
  QXDStatusInfo status{};
  if (QXU4CheckPrinter(&status, &printer) != Error_NoError) faults |= kForkedChildStatusFailed;
  return faults;
}

// Forks while another thread holds the lock of case `args[0]`, its imaging threads waiting for work as a
// print server's do between its jobs; the child uses the printer of slot `args[1]` and id `args[2]`. The
// holder lets go of the lock once the fork waits for it, or once the fork is made without waiting. The
// forked child's exit code.
QX_CHILD_BODY(ForksWhileAThreadHoldsALock) {
  const auto index = static_cast<size_t>(ArgNumber(args, 0));
  if (index >= std::size(kHeldLockCases)) return 100;
  const HeldLockCase& c = kHeldLockCases[index];
  AttachLibrary();
  QXUXInit();
  QXDIDinfo printer{};
  printer.usbNo = static_cast<int16_t>(ArgNumber(args, 1));
  printer.printerID = static_cast<int16_t>(ArgNumber(args, 2));
  RunOnImagingThreads(DefaultImagingThreads(), [](int) {});

  const pid_t forkingThread = gettid();
  std::atomic<bool> held{false}, forking{false}, forked{false};
  std::thread holder([&] {
    c.hold();
    held = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kForkedChildStepMs);
    while (!forked && !(forking && ThreadWaitsInAFutex(forkingThread)) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    c.release();
    // Ends only after the fork, so that the thread's end does not meet it.
    while (!forked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  forking = true;
  const pid_t pid = fork();
  if (pid == 0) _exit(UseTheLibraryAsAFreshProcess(printer, c.alsoTake));
  forked = true;
  holder.join();
  return pid < 0 ? 102
                 : WaitForForkedChild(
                       pid, std::chrono::steady_clock::now() + std::chrono::milliseconds(kForkedChildStepMs),
                       kHeldLockChildHung);
}

std::string DescribeHeldLockChild(int code) {
  switch (code) {
    case 100: return "no such case";
    case 102: return "the fork failed";
    case kHeldLockChildHung: return "the forked child hung";
    default: return DescribeForkedChild(code);
  }
}

// A fork stops the process's threads a while, the longer the busier the machine: at the tests' usual
// scale a stall of a few tenths of a second would pass a transfer's bound.
constexpr uint32_t kHeldLockTimeScale = 25;

class HeldLockForkTest : public PrinterSearchTest, public ::testing::WithParamInterface<size_t> {
 protected:
  HeldLockForkTest() : PrinterSearchTest(kHeldLockTimeScale) {}
};

TEST_P(HeldLockForkTest, TheForkWaitsForTheLockAndTheChildPrints) {
  if (!ThreadCheckerFollowsForkedChildThreads()) {
    GTEST_SKIP() << "the thread checker ends a forked child that starts a thread";
  }
  if (!AddressCheckerSurvivesForkMidPrint()) {
    GTEST_SKIP() << "the address checker hangs a child forked beside the library's threads";
  }
  ASSERT_TRUE(Add23("F23001", kListedUnit.printerId));
  const QXDIDinfo found = Found("F23001");
  ASSERT_GE(found.usbNo, 0);
  const int code = RunInChild("ForksWhileAThreadHoldsALock", {GetParam(), found.usbNo, found.printerID});
  EXPECT_EQ(0, code) << DescribeHeldLockChild(code);
}

INSTANTIATE_TEST_SUITE_P(Locks, HeldLockForkTest, ::testing::Range<size_t>(0, std::size(kHeldLockCases)),
                         [](const auto& info) { return std::string(kHeldLockCases[info.param].name); });

}  // namespace
}  // namespace qx::testing
