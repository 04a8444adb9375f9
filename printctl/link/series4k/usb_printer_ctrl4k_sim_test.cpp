// The 4k-series command set against the simulator's virtual 4k-series printer, which decodes the
// commands with its own code: the two sides must agree on every frame and every reply.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "link/model_tables.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "link/series4k/usb_printer_ctrl4k_test_fixture.h"
#include "sim/series4k/family4k.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinterCtrl4k;

// Registers a simulated printer for one model and opens the controller with OpenBulk; tests check
// that the simulator refused nothing and left nothing unanswered.
class Ctrl4kSimulatedTest : public Printer4kCtrlTest {
 protected:
  static constexpr const char* kSimulatedSerial = "7B2468";

  void UseModel(int16_t printerID) {
    printer = std::make_shared<sim::Family4k>(printerID);
    const int32_t slot = AddRegistered4kPrinter(kSimulatedSerial, printer);
    ASSERT_GE(slot, 0);
    simulated = MakeCtrl(slot, printerID);
    ASSERT_TRUE(simulated->OpenBulk("USB"));
  }

  void TearDown() override {
    simulated.reset();
    Printer4kCtrlTest::TearDown();
  }

  std::shared_ptr<sim::Family4k> printer;
  std::unique_ptr<CUSBPrinterCtrl4k> simulated;
};

TEST_F(Ctrl4kSimulatedTest, CountersAndFirmware) {
  UseModel(151);
  printer->Update([](sim::Printer4kState& s) {
    s.totalPrintCount = 123456;
    s.totalPrintCount2 = 4321;
    s.firmware = {"V1.2.3", "B00042", "X9"};
  });
  int32_t count = 0;
  ASSERT_TRUE(simulated->GetTotalPrintCount(&count));
  EXPECT_EQ(123456, count);
  // Reading a counter leaves the simulated printer in access mode 0.
  EXPECT_EQ(0, printer->state().accessMode);
  ASSERT_TRUE(simulated->GetTotalPrintCount2(&count));
  EXPECT_EQ(4321, count);
  QX4FWInfo fw;
  ASSERT_TRUE(simulated->GetFWInfo(&fw));
  EXPECT_EQ("V1.2.3", std::string(fw.version_info1, 6));
  EXPECT_EQ("B00042", std::string(fw.version_info2, 6));
  // Shorter firmware fields come back padded with spaces to six characters.
  EXPECT_EQ("X9    ", std::string(fw.version_info3, 6));
  // The simulator neither refused nor left unanswered any command sent.
  EXPECT_TRUE(printer->refusedCommands().empty());
  EXPECT_EQ(0u, printer->unansweredCommands());
}

TEST_F(Ctrl4kSimulatedTest, TheModelIsKnownByItsKindCodeAndPrinterCode) {
  for (int16_t model : {151, 156}) {
    SCOPED_TRACE(model);
    simulator().RemoveDevice(kSimulatedSerial);
    simulated.reset();
    UseModel(model);
    int16_t kind = 0;
    ASSERT_TRUE(simulated->GetPrinterKindCode(&kind));
    // The low byte of the kind code is a variant letter that maps back to the model from base
    // model 151.
    EXPECT_EQ(model, printctl::GetVariantPrinterID(151, static_cast<char>(kind & 0xFF)));
    EXPECT_EQ(0, printer->state().accessMode);
    int16_t code = 0;
    ASSERT_TRUE(simulated->GetPrinterValue(0, &code));
    // IsExpectedPrinterCode checks the code against the model rather than against a fixed value.
    EXPECT_TRUE(printctl::IsExpectedPrinterCode(model, code));
  }
}

TEST_F(Ctrl4kSimulatedTest, SerialNumberMediaAndPaper) {
  UseModel(180);
  printer->Update([](sim::Printer4kState& s) {
    s.mediaType = 0x84;
    s.mediaBackInfo = 0x03;
    s.paperRemain = 3;
  });
  char serial[6];
  // The serial comes back as six characters with no terminator.
  ASSERT_TRUE(simulated->Get_iSerialNumber(serial));
  EXPECT_EQ(kSimulatedSerial, std::string(serial, 6));

  printctl::QX4MediaBytes media{};
  ASSERT_TRUE(simulated->GetMediaInfo(&media));
  EXPECT_EQ(0x84, media.mediaType);
  EXPECT_EQ(0x03, media.mediaBackInfo);

  // The first field sets the warning level, as the simulator's state shows 5 afterwards.
  QX4PaperRest rest{5, 0, 0};
  ASSERT_TRUE(simulated->WarningPaperRest(&rest));
  EXPECT_EQ(5, printer->state().paperWarningLevel);
  EXPECT_EQ(3, rest.restSheet);
  // 3 sheets left under a level of 5 gives state 1; the 300 sheets below give state 0.
  EXPECT_EQ(1, rest.restState);
  QX4PaperRemain remain{};
  printer->Update([](sim::Printer4kState& s) { s.paperRemain = 300; });
  ASSERT_TRUE(simulated->CheckPaperRemain(&remain));
  EXPECT_EQ(300, remain.restSheet);
  EXPECT_EQ(0, remain.restState);
  EXPECT_TRUE(printer->refusedCommands().empty());
}

TEST_F(Ctrl4kSimulatedTest, PrinterNumberRoundTrip) {
  UseModel(170);
  QX4PrinterNumber number;
  std::memcpy(number.number, "PN-0000042", 10);
  ASSERT_TRUE(simulated->SetPrinterNumber(&number));
  QX4PrinterNumber back;
  ASSERT_TRUE(simulated->GetPrinterNumber(&back));
  // Ten characters written and read back unchanged.
  EXPECT_EQ("PN-0000042", std::string(back.number, 10));
}

TEST_F(Ctrl4kSimulatedTest, ErrorHistoryLeavesThePrinterOutOfTestMode) {
  UseModel(181);
  printer->Update([](sim::Printer4kState& s) { s.errorHistory = {{0x12, 0xAB, 7}, {0x01, 0x02, 999999}}; });
  QX4ErrorHistoryEntry entries[CUSBPrinterCtrl4k::kErrorHistoryEntries];
  ASSERT_TRUE(simulated->GetErrorHistory(entries));
  EXPECT_FALSE(printer->state().testMode);
  // Entries past the two that were set come back zero, as entries[2] shows.
  EXPECT_EQ(0x12, entries[0].code1);
  EXPECT_EQ(0xAB, entries[0].code2);
  EXPECT_EQ(7, entries[0].count);
  EXPECT_EQ(999999, entries[1].count);
  EXPECT_EQ(0, entries[2].code1);
}

TEST_F(Ctrl4kSimulatedTest, StatusOfThePrinter) {
  UseModel(180);
  sim::Status4k status;
  status.statusCode = 0x0004;
  status.stage = 'Y';
  printer->SetStatus(status);
  int32_t state = -1;
  // Status code 4 with stage 'Y' decodes to code 0 and state 1, the stage deciding the state.
  EXPECT_EQ(0, simulated->ReadStatus(&state));
  EXPECT_EQ(1, state);
  status = {};
  status.errorCode = 0x0802;
  printer->SetStatus(status);
  // Error code 0x0802 decodes to 1108.
  EXPECT_EQ(1108, simulated->ReadStatus(&state));
  status = {};
  status.memoryFlags = 0x80;
  printer->SetStatus(status);
  uint16_t flags = 0;
  ASSERT_TRUE(simulated->GetMemoryStatusData(&flags));
  // Memory flags are byte 16 of the same block.
  EXPECT_EQ(0x80, flags);
}

}  // namespace
}  // namespace qx::testing
