// Model 2600's engine around its prints: the identification the search asks for, the checks before a
// print, the print-end wait and its bound, and the result of a failed settings step.
#include <gtest/gtest.h>

#include <string>

#include "engines/model2600/dll_func2600_test_fixture.h"
#include "link/family23/usb_printer23_test_fixture.h"
#include "link/link_globals.h"
#include "link/usb_printer_ctrl_base_mtx.h"
#include "platform/clock.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {
namespace {

using printctl::CDllFunc2600;
using printctl::CUSBPrinter2600;
using printctl::CUSBPrinterCtrlBaseMtx;

using Engine2600DeviceTest = Engine2600Test;

TEST_F(Engine2600DeviceTest, TheIdentificationGivesTheSerialsRightHandSixAndTheMedia) {
  sim::Printer2600State s;
  s.serial = "AB123456";
  s.mediaType = 0x42;
  QXDIDinfo record = AddUnit(s);
  CDllFunc2600 engine;
  EXPECT_EQ(0, engine.GetKAIDinfo(&record, nullptr));
  EXPECT_EQ("123456", std::string(record.serialNo, 6));
  EXPECT_EQ(0x42, record.mediaType);
  engine.SetPrinterModel(50);
  EXPECT_EQ(0x7F3E, engine.GetDeviceID().vendorId);
  EXPECT_EQ(0x0050, engine.GetDeviceID().productId);
  EXPECT_STREQ("MDL:QXW2600D;", engine.GetDeviceID().modelText);
  EXPECT_EQ(95u, engine.modelCode);
  EXPECT_EQ(1u, engine.deck);
}

TEST_F(Engine2600DeviceTest, AFailedMediaReadLeavesTheMediaUnknown) {
  QXDIDinfo record = AddUnit();
  // Every read fails: the serial and the media.
  device->InjectFault(sim::Fault{sim::FaultKind::FailedTransfer, sim::kOnRead, 0, 0});
  CDllFunc2600 engine;
  EXPECT_NE(0, engine.GetKAIDinfo(&record, nullptr));
  EXPECT_EQ(0xFFFF, record.mediaType);
  EXPECT_EQ(std::string(6, '\0'), std::string(record.serialNo, 6));
}

TEST_F(Engine2600DeviceTest, TheChecksBeforeAPrintWaitWhileAskedAndOnlyAsLongAsAllowed) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint8_t, uint8_t>> memory;
    uint16_t errorCode;
    int32_t timeOut;
    int32_t result;
    size_t checks;  // memory checks asked
  };
  const Case cases[] = {
      {"taken at once", {{0, 0}}, 0, 0, 0, 1},
      {"taken after two waits", {{1, 0}, {3, 0}, {0, 0}}, 0, CDllFunc2600::kNoTimeout, 0, 3},
      {"refused after a wait", {{1, 0}, {2, 0}}, 0, CDllFunc2600::kNoTimeout, 204, 2},
      {"a wait without time", {{1, 0}, {0, 0}}, 0, 0, 102, 1},
      {"a wait that never clears", {{1, 0}}, 0, 30000, 102, 0},  // room for several checks when loaded
      {"a printer error", {{0, 0}}, 1005, CDllFunc2600::kNoTimeout, 1005, 0},
  };
  const QXDIDinfo record = AddUnit();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh printer of the case's answers, at the same slot.
    sim::Printer2600State fresh;
    fresh.memoryAnswers = c.memory;
    fresh.errorCode = c.errorCode;
    ASSERT_TRUE(simulator().RemoveDevice("E26001"));
    ASSERT_EQ(record.usbNo, AddUnit(fresh).usbNo);
    auto link = Link(record);
    CUSBPrinter2600 printer;
    const QXAPrinterParams p = Params(40, 30);
    const QXAImageEffectParams e = Effect();
    EXPECT_EQ(c.result, CDllFunc2600::CheckStatusBeforeSendImage(link.get(), &printer, &p, &e, c.timeOut));
    if (c.checks > 0) {
      EXPECT_EQ(c.checks, family->record().memoryChecks.size());
    }
    // A wait that never clears asks until its time is over, every 500 ms.
    if (c.checks == 0 && c.errorCode == 0) {
      EXPECT_GE(family->record().memoryChecks.size(), 2u);
    }
    EXPECT_FALSE(link->IsBulkHandleOpen(1));
  }
}

TEST_F(Engine2600DeviceTest, ThePrintEndWaitEndsWithTheJobsCodeItsTimeOutOrItsOwnBound) {
  // The waits poll many times, each with its own open and transfers: one that met the transfer bound
  // on a loaded machine would end a wait with another error, so they get 30 s of real time.
  ScopedEnv farBound("QX_USB_TRANSFER_TIMEOUT_MS", "3000000");
  sim::Printer2600State s;
  s.printingPolls = 3;
  s.endState = 144;
  s.endError = 0;
  const QXDIDinfo record = AddUnit(s);
  auto link = Link(record);
  CUSBPrinter2600 printer;
  // A job the printer took, printing for three polls and then ending in an unknown way.
  {
    std::vector<uint8_t> pixels(2 * 2 * 3);
    QXDBandImageParams band{pixels.data(), -6, {0, 0, 2, 2}};
    QXAPrinterParams p = Params(2, 2);
    const QXAImageEffectParams e = Effect();
    ASSERT_TRUE(link->OpenBulk(printctl::g_interfaceName.load()));
    ASSERT_TRUE(printer.SendImagePrint(link.get(), &band, &p, &e));
    link->CloseBulk();
  }
  const int32_t jobNo = family->record().prints.at(0).jobNo;
  EXPECT_EQ(1331, CDllFunc2600::WaitForPrintEnd(link.get(), &printer, jobNo, CDllFunc2600::kNoTimeout));
  EXPECT_EQ(1330, CDllFunc2600::WaitForPrintEnd(link.get(), &printer, jobNo + 1, CDllFunc2600::kNoTimeout));

  // A job that never ends: the caller's time-out, else the wait's own bound.
  family->Update([](sim::Printer2600State& st) { st.printingPolls = 0xFFFFFFFFu; });
  ASSERT_TRUE(link->OpenBulk(printctl::g_interfaceName.load()));
  {
    std::vector<uint8_t> pixels(2 * 2 * 3);
    QXDBandImageParams band{pixels.data(), -6, {0, 0, 2, 2}};
    QXAPrinterParams p = Params(2, 2);
    const QXAImageEffectParams e = Effect();
    ASSERT_TRUE(printer.SendImagePrint(link.get(), &band, &p, &e));
  }
  link->CloseBulk();
  const int32_t stuck = family->record().prints.at(1).jobNo;
  EXPECT_EQ(1, CDllFunc2600::WaitForPrintEnd(link.get(), &printer, stuck, 2000));
  // Fast enough to reach the bound in a few seconds.
  const ClockScale fast(200);
  const uint32_t start = plat::GetTickCount();
  EXPECT_EQ(102, CDllFunc2600::WaitForPrintEnd(link.get(), &printer, stuck, CDllFunc2600::kNoTimeout));
  EXPECT_GE(plat::GetTickCount() - start, CDllFunc2600::kPrintEndLimit);
}

TEST(Engine2600Setting, AFailedStepIsAFailureEvenWhenTheCommandSetNamesNoReason) {
  struct Case {
    int32_t lastError, result;
  };
  for (const Case c : {Case{0, 1}, Case{101, 101}, Case{203, 203}, Case{205, 205}, Case{1, 1}}) {
    EXPECT_EQ(c.result, CDllFunc2600::SettingFailure(c.lastError)) << c.lastError;
  }
}

}  // namespace
}  // namespace qx::testing
