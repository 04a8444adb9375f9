// The print path's checks of a 23-family printer through the engine, against the simulator.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <span>

#include "engines/engine_test_support.h"
#include "engines/family23/dll_func23_test_fixture.h"
#include "platform/clock.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {
namespace {

using printctl::CDllFunc23;
using printctl::PrinterInfoBlock23;

// A printer of the family that takes the size check and never answers it.
class SilentOnSizeCheck : public sim::Family23 {
 public:
  // A ten-byte bulk-out with this three-byte prefix is counted and accepted with no reply, so the
  // engine waits on an answer that never comes; every other transfer goes to the ordinary family
  // simulation.
  bool OnBulkOut(std::span<const uint8_t> data, sim::FamilyContext& context) override {
    if (data.size() == 10 && data[0] == 0x1B && data[1] == 0x56 && data[2] == 0x33) {
      sizeChecks.fetch_add(1);
      return true;
    }
    return Family23::OnBulkOut(data, context);
  }
  // How many such size checks were swallowed; the test reads it after CheckPrinter returns.
  std::atomic<int> sizeChecks{0};
};

class Engine23CheckPrinterTest : public Engine23Test {
 protected:
  // CheckPrinter as the submission calls it: the engine set to the record's model, the record at its
  // device slot.
  int32_t Check(int32_t usbNo, int16_t printerID, const QXAPrinterParams& setP,
                const QXAImageEffectParams* piep = nullptr) {
    // The model is set before the record is built, so the record and the engine's deck agree on
    // the same printer id.
    engine.SetPrinterModel(printerID);
    QXDIDinfo record = Record(usbNo, printerID);
    // The record's slot is rewritten to the physical slot the engine resolves, so a deck's offset
    // slot reaches the right device.
    record.usbNo = static_cast<int16_t>(engine.GetPhysicalUsbNo(record));
    // Seeded with 77 so that an expected 0 proves CheckPrinter wrote the flag rather than left it.
    busyFlag = 77;
    // Reset so that the model character checked afterwards comes from this call's read.
    info = PrinterInfoBlock23{};
    return engine.CheckPrinter(&record, &setP, piep, static_cast<int32_t>(engine.deck), &busyFlag, &info);
  }

  // A 1864 x 1228 print, which the deck-2 restriction below (1568 x 1076 only) excludes.
  const QXAPrinterParams kPrint = PrinterParams(100, 1864, 1228);
  int32_t busyFlag = 0;
  PrinterInfoBlock23 info{};
};

TEST_F(Engine23CheckPrinterTest, EachDeckOfTheUnitIsJudgedByItsStateAndTheSizeAnswer) {
  using Status = std::array<uint8_t, 6>;
  const Status kIdle = {}, kPrinting = {0x30, 0, 0, 0, 0, 0}, kError1002 = {0x50, 0, 0, 3, 0, 0};
  struct Case {
    int32_t slotOffset;
    int16_t printerID;
    Status deck1, deck2;
    uint8_t general;
    bool deck2Refuses;
    int32_t result, busy;
  };
  // Offset 32 with 2133 is judged by deck 1 (its error gives 1002), offset 64 with 2132 by deck 2
  // (its refusal gives 1008), and offset 0 with 2131 passes when either deck can print. A size
  // answer of 1 is reported as busy with result 0, and 255 as 1008.
  const Case cases[] = {
      {32, 2133, kIdle, kIdle, 0, false, 0, 0},
      {32, 2133, kIdle, kIdle, 1, false, 0, 1},  // busy is no failure
      {32, 2133, kIdle, kIdle, 255, false, 1008, 0},
      {64, 2132, kIdle, kIdle, 0, true, 1008, 0},
      {0, 2131, kIdle, kIdle, 0, true, 0, 0},  // the unit prints on deck 1
      {32, 2133, kError1002, kIdle, 0, false, 1002, 0},
      {0, 2131, kError1002, kIdle, 0, false, 0, 0},  // the unit prints on deck 2
      {0, 2131, kError1002, kIdle, 1, false, 0, 1},
      {64, 2132, kError1002, kPrinting, 0, false, 0, 0},
      {32, 2133, kPrinting, kIdle, 1, false, 0, 1},
  };
  // A single 2131 unit; the other ids reach its decks through the offset slots.
  const int32_t slot = AddUnit(2131);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    family->Update([&](sim::Printer23Config& config) {
      config.deck(1).status = c.deck1;
      config.deck(2).status = c.deck2;
      config.printSizeAnswer = c.general;
      // Cleared each case so a restriction from an earlier case cannot carry over; only
      // deck2Refuses cases limit deck 2.
      config.deck(2).printableSizes.clear();
      if (c.deck2Refuses) config.deck(2).printableSizes = {{1568, 1076}};
    });
    EXPECT_EQ(c.result, Check(slot + c.slotOffset, c.printerID, kPrint)) << "case " << i;
    EXPECT_EQ(c.busy, busyFlag) << "case " << i;
    // Each case reads the block, whatever the result, and the device's model character is 'P'.
    EXPECT_EQ('P', info.bytes[PrinterInfoBlock23::kModelCharOffset]) << "case " << i;
  }
  // One wake-up per check, so no case skips it and none repeats it.
  EXPECT_EQ(std::size(cases), family->record().wakeUps);
  // No pipe of the unit is left marked busy once the checks are over.
  EXPECT_EQ(0, busy(slot).pipe[1]);
  EXPECT_EQ(0, busy(slot).pipe[2]);
}

TEST_F(Engine23CheckPrinterTest, ThePrinterIsAskedForThePrintSizeAndTheMattePass) {
  const int32_t slot = AddUnit(2100);
  QXAImageEffectParams matte = DefaultEffect(103);
  matte.overcoatMode = 259;
  QXAImageEffectParams matte1 = DefaultEffect(103);
  matte1.overcoatMode = 258;
  QXAImageEffectParams tooOld = DefaultEffect(102);
  tooOld.overcoatMode = 259;
  // With flags1 0x20 and one cut, this 1864 x 2730 print is asked as 1864 x 2422; with two cuts
  // the full 2730 is asked.
  QXAPrinterParams layout = PrinterParams(100, 1864, 2730);
  layout.flags1 = 0x20;
  layout.multiCut = 1;
  QXAPrinterParams twoCuts = layout;
  twoCuts.multiCut = 2;
  struct Case {
    QXAPrinterParams setP;
    const QXAImageEffectParams* piep;
    uint16_t width, height;
    bool matte;
  };
  // Overcoat modes 259 and 258 ask for the matte pass on an effect record of version 103; the same
  // 259 on version 102 does not.
  const Case cases[] = {
      {kPrint, nullptr, 1864, 1228, false},  {kPrint, &matte, 1864, 1228, true},
      {kPrint, &matte1, 1864, 1228, true},   {kPrint, &tooOld, 1864, 1228, false},
      {layout, nullptr, 1864, 2422, false},  {twoCuts, nullptr, 1864, 2730, false},
      {PrinterParams(100, 1568, 1076), &matte, 1568, 1076, true},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(0, Check(slot, 2100, c.setP, c.piep));
    const auto asked = family->record().lastSizeCheck;
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(c.width, asked->first);
    EXPECT_EQ(c.height, asked->second);
    EXPECT_EQ(c.matte, asked->matte);
  }
}

TEST_F(Engine23CheckPrinterTest, AnUnansweredSizeCheckIsTheResult) {
  const DevicesOwnTransferBound ownBound;
  auto silent = std::make_shared<SilentOnSizeCheck>();
  const int32_t slot = AddUnit(2100, {}, silent);
  // Without the printer's answer nothing says the printer can take the job.
  EXPECT_EQ(Error_Busy, Check(slot, 2100, kPrint));
  EXPECT_EQ(0, busyFlag);
  EXPECT_EQ(1, silent->sizeChecks.load());
}

TEST_F(Engine23CheckPrinterTest, AnUnreadBlockIsTheResultAndNoSizeIsAsked) {
  const DevicesOwnTransferBound ownBound;
  const int32_t slot = AddUnit(2100);
  // With no reply to the read, the block is missing and the size is never asked.
  device->InjectFault({sim::FaultKind::NoReply, sim::kOnRead});
  EXPECT_EQ(Error_Busy, Check(slot, 2100, kPrint));
  EXPECT_EQ(0, busyFlag);
  EXPECT_FALSE(family->record().lastSizeCheck.has_value());
  device->ClearFaults();
  family->SetBusy(true);
  // A printer that never comes up gives 203, again before any size check.
  EXPECT_EQ(203, Check(slot, 2100, kPrint));
  EXPECT_FALSE(family->record().lastSizeCheck.has_value());
}

TEST_F(Engine23CheckPrinterTest, AnotherModelOrDeviceIsRefused) {
  const int32_t slot = AddUnit(2131);
  // A model mismatch is refused before anything is sent to the device.
  EXPECT_EQ(Error_FuncParamError, Check(slot, 2121, kPrint));  // 'V', the device is 'P'
  device->ClearRecord();
  EXPECT_EQ(Error_FuncParamError, Check(slot, 2140, kPrint));  // not a device of this family
  EXPECT_TRUE(device->bulkOutTransfers().empty());
  int32_t flag = 0;
  // Each required pointer is checked; any null one is refused with the same code.
  EXPECT_EQ(Error_FuncParamError, engine.CheckPrinter(nullptr, &kPrint, nullptr, 0, &flag, &info));
  const QXDIDinfo record = Record(slot, 2131);
  EXPECT_EQ(Error_FuncParamError, engine.CheckPrinter(&record, nullptr, nullptr, 0, &flag, &info));
  EXPECT_EQ(Error_FuncParamError, engine.CheckPrinter(&record, &kPrint, nullptr, 0, nullptr, &info));
  EXPECT_EQ(Error_FuncParamError, engine.CheckPrinter(&record, &kPrint, nullptr, 0, &flag, nullptr));
}

TEST_F(Engine23CheckPrinterTest, APrinterHeldElsewhereIsWaitedForUpToItsOpenTimeOut) {
  const int32_t slot = AddUnit(2100);
  // Another holder keeps the printer's bulk pipes open for the whole check.
  printctl::CUSBPrinterCtrlBaseMtx holder(static_cast<int16_t>(slot));
  ASSERT_TRUE(holder.OpenBulk(printctl::g_interfaceName.load()));
  const uint32_t start = plat::GetTickCount();
  EXPECT_EQ(203, Check(slot, 2100, kPrint));
  // The check gives up with 203 only after waiting at least the open timeout.
  EXPECT_GE(plat::GetTickCount() - start, CDllFunc23::kPrintOpenTimeout);
}

using Engine23PreparePrinterTest = Engine23Test;

TEST_F(Engine23PreparePrinterTest, TheJobsTransferObjectsAreMadeOnce) {
  const int32_t slot = AddUnit(2131);
  // Model 2132 is a deck id, but the record uses the unit's own slot.
  engine.SetPrinterModel(2132);
  const QXDIDinfo idInfo = Record(slot, 2132);  // at the device's slot
  int32_t errCode = 0;
  ASSERT_TRUE(engine.PreparePrinter(idInfo, errCode));
  EXPECT_EQ(0, errCode);
  ASSERT_TRUE(engine.port);
  ASSERT_TRUE(engine.printer);
  EXPECT_EQ(slot, engine.port->GetPrinterIndex());
  EXPECT_EQ(1u, family->record().wakeUps);
  // The block was read on pipes opened for it; the job holds none between its operations.
  EXPECT_FALSE(engine.port->IsBulkHandleOpen(1));
  EXPECT_FALSE(engine.port->IsBulkHandleOpen(2));
  device->ClearRecord();
  // A second call reuses the objects and sends nothing to the device.
  EXPECT_TRUE(engine.PreparePrinter(idInfo, errCode));
  EXPECT_TRUE(device->bulkOutTransfers().empty());
}

TEST_F(Engine23PreparePrinterTest, AFailingStepLeavesItsCode) {
  const DevicesOwnTransferBound ownBound;
  const int32_t slot = AddUnit(2131);
  struct Case {
    int16_t printerID;
    std::function<void()> arrange;
    int32_t errCode;
  };
  // A wrong model or family gives 201, an unanswered read 101, and a printer that never comes up
  // 203.
  const Case cases[] = {
      {2121, [] {}, 201},                                                              // another model
      {2140, [] {}, 201},                                                              // another family
      {2131, [&] { device->InjectFault({sim::FaultKind::NoReply, sim::kOnRead}); }, 101},  // no answer
      {2131, [&] { family->SetBusy(true); }, 203},                                     // never up
  };
  for (const Case& c : cases) {
    c.arrange();
    // A fresh engine per case, so transfer objects made by an earlier case cannot hide a failure.
    CDllFunc23 fresh;
    fresh.SetPrinterModel(c.printerID);
    int32_t errCode = 0;
    EXPECT_FALSE(fresh.PreparePrinter(Record(slot, c.printerID), errCode)) << c.printerID;
    EXPECT_EQ(c.errCode, errCode) << c.printerID;
    // Faults and the busy state are cleared so the next case starts from a healthy printer.
    device->ClearFaults();
    family->SetBusy(false);
  }
}

}  // namespace
}  // namespace qx::testing
