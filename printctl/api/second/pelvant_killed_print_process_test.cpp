// A process killed while it sends a print on an R85, as a crash would end it, while this process keeps
// the library attached: the printer serves this process's next print, and the search lists it with its
// printer id as before; and so it does while a child that process forked without exec lives on, and that
// child prints as a fresh process would.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/forked_child_test_support.h"
#include "engines/engine_test_support.h"
#include "engines/job_completion_test_support.h"
#include "pelvant.h"
#include "platform/testing/child_process.h"
#include "platform/testing/isolated_env.h"
#include "api/second/pelvant_exports_test_fixture.h"
#include "sim/fault.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {
namespace {

constexpr int16_t kR85 = 35;
constexpr int kR85KillSignalMs = 30000;
// A send of image data: commands and headers are shorter.
constexpr uint32_t kR85ImageDataSend = 1024;

int32_t PrintOnR85(const QXDIDinfo& printer, int32_t jobNo) {
  const QXAPrinterParams params = PrinterParams(103, 240, 160);
  QXAImageEffectParams effect = DefaultEffect(103);
  effect.overcoatMode = -1;
  CallerBand image(240, 160, 240 * 3);
  return QXUASendImagePrint(&params, &image.band, &effect, 0, &Completions::Callback, jobNo, &printer);
}

// Tells, starts a print on the R85 of slot `args[0]`, and waits in it to be killed.
QX_CHILD_BODY(StartsAnR85PrintAndIsKilledInIt) {
  Signal started = Signal::FromArg(args.at(1));
  AttachLibrary();
  QXUXInit();
  QXDIDinfo printer{};
  printer.usbNo = static_cast<int16_t>(ArgNumber(args, 0));
  printer.printerID = kR85;
  started.Notify();
  PrintOnR85(printer, 1);
  for (;;) plat::Sleep(1000);
}

// The fixture of these tests, with the parameter of a parameterised suite when it is given one.
template <class... Parameter>
class PelvantKilledPrintProcessFixture : public PelvantExportsTest, public Parameter... {
 protected:
  void SetUp() override {
    PelvantExportsTest::SetUp();
    Completions::Clear();
  }
  void TearDown() override {
    EXPECT_TRUE(JobThreadsEnd());
    PelvantExportsTest::TearDown();
  }
};

using PelvantKilledPrintProcessTest = PelvantKilledPrintProcessFixture<>;

TEST_F(PelvantKilledPrintProcessTest, TheR85ServesTheNextPrintAndIsListedAsBefore) {
  const std::shared_ptr<sim::Family23> r85 = Add23("K85001", kR85);
  ASSERT_TRUE(r85);
  const QXDIDinfo printer = Found("K85001");
  ASSERT_GE(printer.usbNo, 0);
  ASSERT_EQ(kR85, printer.printerID);
  const std::shared_ptr<sim::DeviceFunction> device = Function("K85001");
  ASSERT_TRUE(device);

  // The child is held in the second send of its image data and killed there.
  device->InjectFault({sim::FaultKind::NoReply, sim::kOnWrite, 1, 0, 1, kR85ImageDataSend});
  {
    // Its transfer waits far longer than the test does: it ends only with the child.
    ScopedEnv farBound("QX_USB_TRANSFER_TIMEOUT_MS", "6000000");
    Signal started;
    ChildProcess child("StartsAnR85PrintAndIsKilledInIt", {printer.usbNo, started});
    ASSERT_TRUE(started.WaitFor(kR85KillSignalMs));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kR85KillSignalMs);
    while (device->faultHits() == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(1u, device->faultHits()) << "the child's job never reached its held send";
    child.Kill();
  }
  device->ClearFaults();
  const size_t sentByTheChild = device->bulkOutTransfers().size();
  const auto printedBefore = r85->record().receivedPrints;

  ASSERT_EQ(Error_NoError, PrintOnR85(printer, 2));
  ASSERT_TRUE(Completions::WaitFor(1));
  ASSERT_TRUE(JobThreadsEnd());
  EXPECT_EQ(Error_NoError, Completions::Jobs().back().errCode);
  EXPECT_EQ(2, Completions::Jobs().back().jobId);
  EXPECT_GT(device->bulkOutTransfers().size(), sentByTheChild);
  EXPECT_EQ(printedBefore + 1, r85->record().receivedPrints);

  const QXDIDinfo again = Found("K85001");
  EXPECT_EQ(printer.usbNo, again.usbNo);
  EXPECT_EQ(kR85, again.printerID);
}

// What a fresh process sees of the R85: the search lists it with its printer id, it prints (job 3), and
// its status is 0.
int UseTheR85AsAFreshProcess(const QXDIDinfo& listed) {
  int faults = 0;
  std::vector<QXDIDinfo> records(32);
  uint32_t needed = 0, count = 0;
  bool found = false;
  if (QXUXSearchPrinters(records.data(), static_cast<uint32_t>(records.size() * sizeof(QXDIDinfo)), &needed,
                         &count) == Error_NoError) {
    for (uint32_t i = 0; i < count && i < records.size(); ++i) {
      found = found || (records[i].usbNo == listed.usbNo && records[i].printerID == kR85);
    }
  }
  if (!found) faults |= kForkedChildNotListed;
  Completions::Clear();
  if (PrintOnR85(listed, 3) != Error_NoError) {
    faults |= kForkedChildPrintRefused;
  } else if (!Completions::WaitFor(1) || !JobThreadsEnd() || Completions::Jobs().back().errCode != Error_NoError ||
             Completions::Jobs().back().jobId != 3) {
    faults |= kForkedChildPrintFailed;
  }
  QXDStatusInfo status{};
  if (QXU4CheckPrinter(&status, &listed) != Error_NoError) faults |= kForkedChildStatusFailed;
  return faults;
}

// Starts a print on the R85 of slot `args[0]` on a thread of its own, forks a child of kind `args[3]` once
// told that the print is held in a send, and waits to be killed.
QX_CHILD_BODY(StartsAnR85PrintForksAndIsKilledInIt) {
  Signal started = Signal::FromArg(args.at(1));
  Signal forkNow = Signal::FromArg(args.at(2));
  Signal begin = Signal::FromArg(args.at(5));
  AttachLibrary();
  QXUXInit();
  QXDIDinfo printer{};
  printer.usbNo = static_cast<int16_t>(ArgNumber(args, 0));
  printer.printerID = kR85;
  started.Notify();
  std::thread([&] { PrintOnR85(printer, 1); }).detach();
  return ForkAChildThatOutlivesThis(forkNow, static_cast<ForkedChildKind>(ArgNumber(args, 3)), args.at(4), begin,
                                    [&] { return UseTheR85AsAFreshProcess(printer); });
}

using PelvantForkedChildOfKilledProcessTest =
    PelvantKilledPrintProcessFixture<::testing::WithParamInterface<ForkedChildKind>>;

TEST_P(PelvantForkedChildOfKilledProcessTest, TheR85ServesOnWhileTheChildLives) {
  if (GetParam() == ForkedChildKind::UsesTheLibrary && !ThreadCheckerFollowsForkedChildThreads()) {
    GTEST_SKIP() << "the thread checker ends a forked child that starts a thread";
  }
  if (!AddressCheckerSurvivesForkMidPrint()) GTEST_SKIP() << "the address checker hangs a child forked mid-print";
  const std::shared_ptr<sim::Family23> r85 = Add23("F85001", kR85);
  ASSERT_TRUE(r85);
  const QXDIDinfo printer = Found("F85001");
  ASSERT_GE(printer.usbNo, 0);
  ASSERT_EQ(kR85, printer.printerID);
  const std::shared_ptr<sim::DeviceFunction> device = Function("F85001");
  ASSERT_TRUE(device);

  TempFolder folder;
  ForkedChildFiles forked(folder.path());
  Signal begin;
  device->InjectFault({sim::FaultKind::NoReply, sim::kOnWrite, 1, 0, 1, kR85ImageDataSend});
  {
    ScopedEnv farBound("QX_USB_TRANSFER_TIMEOUT_MS", "6000000");
    Signal started, forkNow;
    ChildProcess child("StartsAnR85PrintForksAndIsKilledInIt",
                       {printer.usbNo, started, forkNow, static_cast<int>(GetParam()), folder.path(), begin});
    ASSERT_TRUE(started.WaitFor(kR85KillSignalMs));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kR85KillSignalMs);
    while (device->faultHits() == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(1u, device->faultHits()) << "the child's job never reached its held send";
    forkNow.Notify();
    ASSERT_GT(forked.WaitForPid(), 0) << "the child did not fork";
    child.Kill();
  }
  device->ClearFaults();

  if (GetParam() == ForkedChildKind::UsesTheLibrary) {
    begin.Notify();
    const std::optional<long long> faults = forked.WaitForResult();
    ASSERT_TRUE(faults.has_value()) << "the forked child never told what it saw";
    EXPECT_EQ(0, *faults) << DescribeForkedChild(static_cast<int>(*faults));
  }
  // This process, beside the forked child that lives on.
  const auto printedBefore = r85->record().receivedPrints;
  Completions::Clear();
  ASSERT_EQ(Error_NoError, PrintOnR85(printer, 2));
  ASSERT_TRUE(Completions::WaitFor(1));
  ASSERT_TRUE(JobThreadsEnd());
  EXPECT_EQ(Error_NoError, Completions::Jobs().back().errCode);
  EXPECT_EQ(2, Completions::Jobs().back().jobId);
  EXPECT_EQ(printedBefore + 1, r85->record().receivedPrints);
  const QXDIDinfo again = Found("F85001");
  EXPECT_EQ(printer.usbNo, again.usbNo);
  EXPECT_EQ(kR85, again.printerID);
  QXDStatusInfo status{};
  EXPECT_EQ(Error_NoError, QXU4CheckPrinter(&status, &printer));
}

INSTANTIATE_TEST_SUITE_P(Children, PelvantForkedChildOfKilledProcessTest,
                         ::testing::Values(ForkedChildKind::Pauses, ForkedChildKind::UsesTheLibrary),
                         [](const auto& info) {
                           return std::string(info.param == ForkedChildKind::Pauses ? "ChildPauses" : "ChildPrints");
                         });

}  // namespace
}  // namespace qx::testing
