// The library's detach with print-job threads running: it waits a bounded time for them, calls no
// callback once it has begun, and never frees the print data of a thread that still runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "engines/engine_globals.h"
#include "engines/engine_startup.h"
#include "engines/engine_test_support.h"
#include "engines/family23/dll_func23_test_fixture.h"
#include "engines/job_threads.h"
#include "engines/print_job_test_support.h"
#include "platform/clock.h"
#include "platform/testing/child_process.h"

namespace qx::testing {
namespace {

using printctl::kJobThreadsDetachWait;

class JobThreadsDetachTest : public Engine23Test {};

TEST_F(JobThreadsDetachTest, TheDataOfAThreadStillRunningAreLeftToIt) {
  std::atomic<int> deleted{0};
  printctl::CPrintData* data = ProbedJob(&deleted);
  printctl::g_printDataList.Add(data);
  printctl::AddJobThread(data);
  EXPECT_TRUE(printctl::MayCallJobCallback());

  const uint32_t start = plat::GetTickCount();
  EXPECT_FALSE(printctl::WaitForRunningJobThreads(kJobThreadsDetachWait));
  EXPECT_GE(plat::GetTickCount() - start, kJobThreadsDetachWait);
  printctl::g_printDataList.DeleteAll();
  EXPECT_EQ(0, deleted.load());
  EXPECT_FALSE(printctl::MayCallJobCallback());

  // The thread's end: it frees its own data.
  printctl::FreeJobThreadData(data);
  EXPECT_EQ(1, deleted.load());
  printctl::EndJobThread();
  EXPECT_TRUE(printctl::WaitForRunningJobThreads(0));
}

// A child process loads the library and submits a job that waits behind another one.
class DetachWithJobTest : public Engine23Test {
 protected:
  static constexpr int16_t kPrinter = 31;
};

// In the child: the job submitted to printer 31 of `slot` and waiting for the job ahead (whose
// sequence id is 0).
bool SubmitWaitingJob(int32_t slot) {
  if (slot < 0 || slot >= printctl::kPrinterSlots) return false;
  AttachEngineLayer();
  QXUXInit();
  if (JobInPrintList(slot, 1, 2) != 0) return false;
  printctl::CDllFunc23 engine;
  const QXAPrinterParams setP = PrinterParams(100, 40, 20);
  CallerBand band(40, 20, 120);
  QXDIDinfo record{};
  record.usbNo = static_cast<int16_t>(slot);
  record.printerID = 31;
  if (engine.Func_QXUASendImagePrint(&setP, &band.band, nullptr, 0, &Completions::Callback, 8, &record) != 0) {
    return false;
  }
  // Its job (sequence id 1) waits in the print list behind the first; read under the list's lock,
  // which the job's thread holds while it polls. Its thread may start late on a loaded machine.
  return printctl::g_printJobInfoList.WaitForJobToMoveToPrint(slot, 1, 600000);
}

QX_CHILD_BODY(DetachesWhileTheJobThreadEnds) {
  // Ten times slower than the tests' usual scale, so that on a loaded machine the thread's end still
  // comes well before the detach's bound (a second).
  setenv("QX_TIME_SCALE", "10", 1);
  plat::ReloadTimeScale();
  const auto slot = static_cast<int32_t>(ArgNumber(args, 0));
  if (!SubmitWaitingJob(slot)) return 1;
  std::thread leave([slot] {
    plat::Sleep(kJobThreadsDetachWait / 4);
    printctl::g_printJobInfoList.DeleteJob(slot, 1);  // the job's wait fails, and its thread ends
  });
  const uint32_t start = plat::GetTickCount();
  DetachEngineLayer();
  const uint32_t took = plat::GetTickCount() - start;
  leave.join();
  if (took >= kJobThreadsDetachWait) return 2;
  if (printctl::GetRunningJobThreads() != 0) return 3;
  return Completions::Jobs().empty() ? 0 : 4;
}

TEST_F(DetachWithJobTest, AThreadEndingWhileDetachWaitsCallsNoCallback) {
  const int32_t slot = AddUnit(kPrinter);
  EXPECT_EQ(0, RunInChild("DetachesWhileTheJobThreadEnds", {slot}));
}

QX_CHILD_BODY(DetachesWhileTheJobThreadGoesOn) {
  if (!SubmitWaitingJob(static_cast<int32_t>(ArgNumber(args, 0)))) return 1;
  const uint32_t start = plat::GetTickCount();
  DetachEngineLayer();
  if (plat::GetTickCount() - start < kJobThreadsDetachWait) return 2;
  if (printctl::GetRunningJobThreads() != 1) return 3;
  if (printctl::g_printDataList.GetCount() != 0) return 4;
  return Completions::Jobs().empty() ? 0 : 5;
}

TEST_F(DetachWithJobTest, DetachWaitsOnlyABoundedTimeForAThreadThatGoesOn) {
  const int32_t slot = AddUnit(kPrinter);
  EXPECT_EQ(0, RunInChild("DetachesWhileTheJobThreadGoesOn", {slot}));
}

}  // namespace
}  // namespace qx::testing
