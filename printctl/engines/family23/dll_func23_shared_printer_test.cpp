// One 23-family printer used by several processes at once: their jobs print in turn, a process that
// asks for the printer's status while another prints is told the printer is busy, never that it is
// gone, whether or not the two share their section, and a job waiting behind the job of a process
// killed mid-operation prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "engines/family23/dll_func23_test_fixture.h"
#include "engines/job_completion_test_support.h"
#include "engines/print_job_test_support.h"
#include "link/device_path_table.h"
#include "link/library_mutex_set.h"
#include "link/link_globals.h"
#include "link/print_job_info_list23.h"
#include "link/usb_printer_ctrl_base_mtx.h"
#include "platform/named_mutex.h"
#include "platform/testing/child_process.h"
#include "platform/testing/isolated_env.h"

namespace qx::testing {
namespace {

constexpr int16_t kSharedWidth = 40, kSharedHeight = 20;
// The child prints a taller image, which tells its print from this process's.
constexpr int16_t kChildHeight = 24;

class SharedPrinterTest : public Engine23Test {
 protected:
  void SetUp() override {
    Engine23Test::SetUp();
    Completions::Clear();  // another test's jobs are not this one's
  }
  void TearDown() override {
    EXPECT_TRUE(JobThreadsEnd()) << "a job's thread did not end";
    Engine23Test::TearDown();
  }
  int32_t Submit(const QXDIDinfo& record, int32_t nJid) {
    return engine.Func_QXUASendImagePrint(&print, &image.band, nullptr, 0, &Completions::Callback, nJid, &record);
  }

  CallerBand image{kSharedWidth, kSharedHeight, kSharedWidth * 3};
  const QXAPrinterParams print = PrinterParams(100, kSharedWidth, kSharedHeight);
};

// Submits a job to the printer 31 of slot `slot` (first argument), tells (second) once the job has
// left the waiting list, which holds one job of a deck, and waits for its completion.
QX_CHILD_BODY(PrintsOnTheSharedPrinter) {
  Signal submitted = Signal::FromArg(args.at(1));
  AttachEngineLayer();
  QXUXInit();
  QXDIDinfo record{};
  record.usbNo = static_cast<int16_t>(ArgNumber(args, 0));
  record.printerID = 31;
  printctl::CDllFunc23 own;
  const QXAPrinterParams setP = PrinterParams(100, kSharedWidth, kChildHeight);
  CallerBand band(kSharedWidth, kChildHeight, kSharedWidth * 3);
  if (own.Func_QXUASendImagePrint(&setP, &band.band, nullptr, 0, &Completions::Callback, 21, &record) != 0) {
    return 1;
  }
  // The printer's first job has sequence id 0. Moved to the print list or already ended, it waits no
  // more.
  printctl::g_printJobInfoList.WaitForJobToMoveToPrint(record.usbNo, 0, printctl::kForever);
  submitted.Notify();
  if (!Completions::WaitFor(1)) return 2;
  return Completions::Jobs().at(0).errCode == 0 ? 0 : 3;
}

// Jobs from two processes on one printer print in the order they were registered.
TEST_F(SharedPrinterTest, JobsOfTwoProcessesPrintInTheirOrder) {
  const int32_t slot = AddUnit(31, [](sim::Printer23Config& c) { c.printTimeMs = 3000; });
  const QXDIDinfo record = Record(slot, 31);
  Signal submitted;
  ChildProcess child("PrintsOnTheSharedPrinter", {slot, submitted});
  ASSERT_TRUE(submitted.WaitFor(30000));
  ASSERT_EQ(Error_NoError, Submit(record, 22));
  ASSERT_TRUE(Completions::WaitFor(1));
  EXPECT_EQ(0, child.Wait());
  EXPECT_EQ(0, Completions::Jobs().at(0).errCode);
  const sim::Family23Record printed = family->record();
  ASSERT_EQ(2u, printed.receivedPrints);
  EXPECT_EQ(kChildHeight, printed.prints[0].height) << "the child's, registered first";
  EXPECT_EQ(kSharedHeight, printed.prints[1].height);
}

// Exit codes of the status monitor below.
constexpr int kPollerClean = 200;       // plus the answers 104, at most 55 of them
constexpr int kPollerOtherAnswer = 199;  // an answer of 200 or more besides 0 and 104

// A status monitor: asks for the status of the printer 31 at the device path and hardware ID of the
// first two arguments, as its own search registered it (in a section of its own when the third is 1),
// tells (fourth) and asks again and again until told (fifth), with a pause between its queries as a
// monitor makes. Its exit code is kPollerClean plus the answers 104, or the first answer besides 0
// and 104 (kPollerOtherAnswer for one of 200 or more).
QX_CHILD_BODY(PollsTheSharedPrinter) {
  std::optional<ScopedIsolation> ownSection;
  if (ArgNumber(args, 2) == 1) ownSection.emplace();
  AttachEngineLayer();
  QXUXInit();
  QXDIDinfo record{};
  record.usbNo = static_cast<int16_t>(printctl::RegisterDevicePath(args.at(0).c_str(), args.at(1).c_str()));
  record.printerID = 31;
  Signal::FromArg(args.at(3)).Notify();
  Signal stop = Signal::FromArg(args.at(4));
  int busy = 0;
  do {
    printctl::CDllFunc23 engine;
    QXDStatusInfo status{};
    const int32_t result = engine.Func_QXU4CheckPrinter(&status, &record);
    if (result == printctl::kErrorPortBusy) {
      ++busy;
    } else if (result != Error_NoError) {
      return result < kPollerOtherAnswer ? result : kPollerOtherAnswer;
    }
    // Ten times the period at which the print tries the printer again (100 ms, at the tests' time scale
    // 1 ms of real time), so that on a loaded machine too the print finds it free within its wait.
  } while (!stop.WaitFor(10));
  return kPollerClean + std::min(busy, 55);
}

// The printer's device lets one process at a time in: a status query meets the printing process's
// handles there even where the busy table of its section cannot show them, and the print meets the
// query's; each waits for the other as for any holder.
TEST_F(SharedPrinterTest, AStatusQueryBesideAnotherProcesssPrintIsBusyAndThePrintSucceeds) {
  const int32_t slot = AddUnit(31, [](sim::Printer23Config& c) { c.printTimeMs = 20000; });
  const QXDIDinfo record = Record(slot, 31);
  uint32_t prints = 0;
  for (const bool ownSection : {false, true}) {
    SCOPED_TRACE(ownSection ? "the poller in a section of its own" : "one section");
    Completions::Clear();
    Signal polling, stop;
    ChildProcess poller("PollsTheSharedPrinter",
                        {device->devicePath(), device->hardwareId(), ownSection ? 1 : 0, polling, stop});
    ASSERT_TRUE(polling.WaitFor(30000));
    ASSERT_EQ(Error_NoError, Submit(record, 30 + ownSection));
    ASSERT_TRUE(Completions::WaitFor(1));
    stop.Notify();
    const int polled = poller.Wait();
    ASSERT_GE(polled, kPollerClean) << "the poller got " << polled;
    EXPECT_GT(polled, kPollerClean) << "the poller never met the print";
    EXPECT_EQ(Error_NoError, Completions::Jobs().at(0).errCode);
    EXPECT_EQ(++prints, family->record().receivedPrints);
    ASSERT_TRUE(JobThreadsEnd());
  }
}

// Where the process whose job is ahead is killed: inside an open or a close of the printer's handles,
// which hold the busy table's mutex, or between a command and its answer, which the printer keeps.
enum class KilledMidOperation { HoldingTheBusyTablesMutex, BeforeReadingAnAnswer };

// A process with a job ahead on the printer of slot `args[0]`: registers the job and moves it to
// sending as a print thread does, tells (`args[2]`), and when told (`args[3]`) begins the operation
// `args[1]` (a KilledMidOperation), tells once it is in it (`args[4]`) and waits there to be killed.
QX_CHILD_BODY(HasAJobAheadAndIsKilledMidOperation) {
  Signal registered = Signal::FromArg(args.at(2)), begin = Signal::FromArg(args.at(3));
  Signal inIt = Signal::FromArg(args.at(4));
  AttachEngineLayer();
  QXUXInit();
  const auto slot = static_cast<int16_t>(ArgNumber(args, 0));
  printctl::CPrintJobInfoList23& list = printctl::g_printJobInfoList;
  constexpr int32_t kDeckOf31 = 1;
  const int32_t kind = 0;
  int32_t seqId = -1;
  if (!list.RegisterJob(slot, kDeckOf31, &kind, &seqId) || !list.WaitToStart(slot, seqId, 30000) ||
      !list.MoveJob_WaitingToPrint(slot, seqId, kind, 30000) || !list.SetJobStatus(slot, seqId, 4)) {
    return 1;
  }
  registered.Notify();
  if (!begin.WaitFor(30000)) return 2;
  printctl::CUSBPrinterCtrlBaseMtx link(slot);  // open to the end
  if (static_cast<KilledMidOperation>(ArgNumber(args, 1)) == KilledMidOperation::HoldingTheBusyTablesMutex) {
    const plat::Handle mutex = printctl::g_libraryMutexSet[printctl::kUsbBusyMutexId].handle;
    if (plat::WaitForSingleObject(mutex, 30000) != plat::WaitResult::Acquired) return 3;
  } else {
    const uint8_t jobStatusOf1[] = {0x1B, 0x56, 0x31, 0x30, 0x00, 0x01};
    if (!link.OpenBulk(printctl::g_interfaceName.load(), 30000) ||
        link.WritePipe(printctl::BuildProfile::kOutPipe, jobStatusOf1, sizeof jobStatusOf1) != sizeof jobStatusOf1) {
      return 4;
    }
  }
  inIt.Notify();
  for (;;) plat::Sleep(1000);
}

class KilledJobAheadTest : public SharedPrinterTest, public ::testing::WithParamInterface<KilledMidOperation> {};

// The job of this process waits behind the job of a process killed mid-operation; once that job is
// gone with its process, this one prints.
TEST_P(KilledJobAheadTest, TheJobBehindPrints) {
  const int32_t slot = AddUnit(31);
  const QXDIDinfo record = Record(slot, 31);
  Signal registered, begin, inIt;
  ChildProcess child("HasAJobAheadAndIsKilledMidOperation",
                     {slot, static_cast<int>(GetParam()), registered, begin, inIt});
  ASSERT_TRUE(registered.WaitFor(30000));
  CaptureLog();
  ASSERT_EQ(Error_NoError, Submit(record, 41));
  begin.Notify();
  ASSERT_TRUE(inIt.WaitFor(30000));
  if (GetParam() == KilledMidOperation::BeforeReadingAnAnswer) {
    ASSERT_GT(device->pendingBulkIn(), 0u) << "the child's command was not answered";
  }
  child.Kill();

  ASSERT_TRUE(Completions::WaitFor(1));
  const CompletedJob job = Completions::Jobs().at(0);
  EXPECT_EQ(Error_NoError, job.errCode) << LogText();
  EXPECT_EQ(1, job.copyNumber);
  EXPECT_EQ(1u, family->record().receivedPrints);
}

INSTANTIATE_TEST_SUITE_P(Kills, KilledJobAheadTest,
                         ::testing::Values(KilledMidOperation::HoldingTheBusyTablesMutex,
                                           KilledMidOperation::BeforeReadingAnAnswer),
                         [](const auto& info) {
                           return std::string(info.param == KilledMidOperation::HoldingTheBusyTablesMutex
                                                  ? "HoldingTheBusyTablesMutex"
                                                  : "BeforeReadingAnAnswer");
                         });

}  // namespace
}  // namespace qx::testing
