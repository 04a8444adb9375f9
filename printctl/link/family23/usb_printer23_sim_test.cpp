// The command set against the simulator's own printer of the 23 family, which decodes the frames
// with code of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "link/family23/usb_printer23_test_fixture.h"
#include "sim/family23/family23.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinter23;
using printctl::JobStatus23;
using printctl::PrinterInfoBlock23;

class Printer23SimTest : public AttachedLinkTest {
 protected:
  void SetUp() override {
    AttachedLinkTest::SetUp();
    // The library is initialised only after the base fixture has set up the attached link and
    // simulator, and before any unit is added.
    QXUXInit();
  }

  // A unit of `printerId` configured by `change`, with a link holding its bulk pipes.
  void AddUnit(int printerId, const std::function<void(sim::Printer23Config&)>& change = {}) {
    // ForPrinterId gives no value for a printer id it does not know. The ASSERT then ends AddUnit,
    // not the test, which is the gtest rule for fatal assertions inside a void helper. The fields
    // below then stay null.
    auto config = sim::Printer23Config::ForPrinterId(printerId);
    ASSERT_TRUE(config.has_value());
    // The change is made to the config before the family is built from it, so the simulated
    // printer reports these values from its very first reply.
    if (change) change(*config);
    family = std::make_shared<sim::Family23>(*config);
    // The device is registered under "5B0023", the same key that Function looks up on the next
    // line.
    ASSERT_NE(simulator().AddDevice({"5B0023", {sim::MakeFunctionSpec23(family)}}), nullptr);
    auto function = Function("5B0023");
    ASSERT_TRUE(function);
    // RegisterDevicePath gives the printer index, or a negative number on failure. The index is
    // narrowed to int16_t for the link constructor.
    const int32_t usbNo = printctl::RegisterDevicePath(function->devicePath().c_str(), function->hardwareId().c_str());
    ASSERT_GE(usbNo, 0);
    link = std::make_unique<printctl::CUSBPrinterCtrlBaseMtx>(static_cast<int16_t>(usbNo));
    // Both bulk pipes are opened, because queries refuse to run when their in pipe is closed.
    ASSERT_TRUE(link->OpenBulk(printctl::g_interfaceName.load()));
  }

  void TearDown() override {
    // The link is dropped before the base teardown, so its pipes close while the simulator the
    // base set up still exists.
    link.reset();
    AttachedLinkTest::TearDown();
  }

  // Deck 0 asks for both decks. A failure is an EXPECT, not an ASSERT, so the test goes on with
  // the zeroed block and prints the printer's last error.
  PrinterInfoBlock23 Info(int deck = 0) {
    PrinterInfoBlock23 block{};
    EXPECT_TRUE(printer.GetPrinterInfo(link.get(), deck, &block)) << printer.GetLastError();
    return block;
  }

  std::shared_ptr<sim::Family23> family;
  std::unique_ptr<printctl::CUSBPrinterCtrlBaseMtx> link;
  CUSBPrinter23 printer;
};

TEST_F(Printer23SimTest, TheInformationBlockOfADualUnitReadsBackItsConfiguration) {
  AddUnit(2131, [](sim::Printer23Config& c) {
    c.serial = "QX0042";
    c.infoExtra = {0x11, 0x22, 0x33};
    c.deck(1).paperRemain = 321;
    c.deck(2).paperRemain = 123;
    c.deck(2).mediaType = 0x05;
    c.deck(2).mediaSize = 0x06;
    c.deck(1).totalPrintCount = 4567;
    c.deck(1).totalPrintCount2 = 89;
    c.versions[3] = {"ABC123", 0x0456};
  });
  const PrinterInfoBlock23 block = Info();
  // Byte 0 echoes the deck asked for: 0 here, and 2 for the deck-2 read further down.
  EXPECT_EQ(0, block.bytes[0]);
  EXPECT_EQ('P', block.bytes[PrinterInfoBlock23::kModelCharOffset]);
  EXPECT_TRUE(printctl::IsDualDeck(block));
  char serial[6];
  ASSERT_TRUE(printctl::GetSerialNumber(block, serial, sizeof(serial)));
  EXPECT_EQ("QX0042", std::string(serial, 6));
  uint8_t extra[3];
  ASSERT_TRUE(printctl::GetInfoExtra(block, extra, 3));
  EXPECT_EQ((Bytes{0x11, 0x22, 0x33}), Bytes(extra, extra + 3));
  EXPECT_EQ(321, printctl::GetDeckPaperRemain(block, 1));
  EXPECT_EQ(123, printctl::GetDeckPaperRemain(block, 2));
  EXPECT_EQ(0x05, printctl::GetDeckMediaType(block, 2));
  EXPECT_EQ(0x06, printctl::GetDeckMediaSize(block, 2));
  // The second argument chooses the counter: 1 reads totalPrintCount (4567) and 0 reads
  // totalPrintCount2 (89), both of deck 1.
  EXPECT_EQ(4567u, printctl::GetDeckPrintCount(block, 1, 1));
  EXPECT_EQ(89u, printctl::GetDeckPrintCount(block, 0, 1));
  char version[6];
  uint16_t number = 0;
  ASSERT_TRUE(printctl::GetVersionInfo(block, 3, version, &number));
  EXPECT_EQ("ABC123", std::string(version, 6));
  EXPECT_EQ(0x0456, number);

  // Asked for deck 2 alone, only deck 2's block is carried.
  const PrinterInfoBlock23 deck2 = Info(2);
  // A single-deck read still answers for deck 1 with 0, since that deck's region is zeroed rather
  // than carried.
  EXPECT_EQ(2, deck2.bytes[0]);
  EXPECT_EQ(123, printctl::GetDeckPaperRemain(deck2, 2));
  EXPECT_EQ(0, printctl::GetDeckPaperRemain(deck2, 1));
}

TEST_F(Printer23SimTest, SettingsWrittenAreReadBackInTheBlock) {
  AddUnit(2100);
  ASSERT_TRUE(printer.Set_iSerial(link.get(), 0));
  ASSERT_TRUE(printer.SetInitialSettingP(link.get(), 1));
  ASSERT_TRUE(printer.SetSleep(link.get(), 45));
  const sim::Printer23Config config = family->config();
  // Writing 0 to iSerial is stored as 0x80, and writing 1 to initial setting P is stored as 0x00.
  // This matches the frames these commands send.
  EXPECT_EQ(0x80, config.iSerial);
  EXPECT_EQ(0x00, config.initialSettingP);
  EXPECT_EQ(45, config.sleepTime);
  const PrinterInfoBlock23 block = Info();
  // Bytes 23, 24 and 25 of the block carry the sleep time, iSerial and initial setting P in that
  // order.
  EXPECT_EQ(45, block.bytes[23]);
  EXPECT_EQ(0x80, block.bytes[24]);
  EXPECT_EQ(0x00, block.bytes[25]);
}

TEST_F(Printer23SimTest, AfterAWakeUpTheBlockIsBusyUntilThePrinterIsUp) {
  // With wakeBusyPolls set to 2, the first two information reads after the wake-up report busy and
  // the third does not.
  AddUnit(31, [](sim::Printer23Config& c) { c.wakeBusyPolls = 2; });
  ASSERT_TRUE(printer.WakeUp(link.get()));
  EXPECT_TRUE(printctl::IsInfoBusy(Info().Copy()));
  EXPECT_TRUE(printctl::IsInfoBusy(Info().Copy()));
  EXPECT_FALSE(printctl::IsInfoBusy(Info().Copy()));
  // Only the single wake-up command is counted; the three information reads do not add to it.
  EXPECT_EQ(1u, family->record().wakeUps);
}

TEST_F(Printer23SimTest, DeckStatusAndJobStatesDecodeToTheirResults) {
  AddUnit(2101);
  // Only deck 2 gets a status. Deck 1 keeps the default, which decodes to 0 below.
  family->SetDeckStatus(2, {0x50, 0x00, 0x00, 0x0D, 0x08, 0x08});
  const PrinterInfoBlock23 block = Info();
  QXDStatusInfo info{};
  EXPECT_EQ(0, CUSBPrinter23::PrinterStatusToErrorCode(block.Deck1Status(), &info));
  EXPECT_EQ(1004, CUSBPrinter23::PrinterStatusToErrorCode(block.Deck2Status(), &info));
  EXPECT_EQ(3, info.printerStatus);
  EXPECT_EQ(0x0808, info.detail);

  // Job 7 answers running for one poll and then finished for one poll, so the two GetJobStatus
  // calls below see each state in turn.
  family->SetJob(7, {{{sim::kJobRunning23, 0, 0, 0}, 1}, {{sim::kJobFinished23, 0xA0, 0x20, 0x00}, 1}});
  JobStatus23 status{};
  int32_t code = -1;
  ASSERT_TRUE(printer.GetJobStatus(link.get(), 7, &status));
  // A running job gives false with code 0. The finished state with its detail bytes gives true
  // with 1322.
  EXPECT_FALSE(CUSBPrinter23::JobStatusToErrorCode(status.jobState, &code));
  EXPECT_EQ(0, code);
  // The deck-2 status set at the top of the test also shows up inside the job status reply.
  EXPECT_EQ(0x0D, status.deck2Status[3]);
  ASSERT_TRUE(printer.GetJobStatus(link.get(), 7, &status));
  EXPECT_TRUE(CUSBPrinter23::JobStatusToErrorCode(status.jobState, &code));
  EXPECT_EQ(1322, code);
}

TEST_F(Printer23SimTest, SizeCheckMediaAndHistoryAreUnderstoodByThePrinter) {
  AddUnit(2131, [](sim::Printer23Config& c) {
    c.printSizeAnswer = 1;
    c.deck(2).printableSizes = {{1864, 2422}};
    c.deck(2).remainAfterAllJobs = 77;
    for (size_t i = 0; i < c.deck(2).errorHistory.size(); ++i) c.deck(2).errorHistory[i] = static_cast<uint8_t>(i * 3);
  });
  uint8_t answer[3];
  // The size is packed with 2422 in the high half and 1864 in the low half. The simulator records
  // the low half as first and the high half as second.
  ASSERT_TRUE(printer.CheckPrintSize(link.get(), 2422u << 16 | 1864u, true, answer));
  const auto check = family->record().lastSizeCheck;
  ASSERT_TRUE(check.has_value());
  EXPECT_EQ(1864, check->first);
  EXPECT_EQ(2422, check->second);
  EXPECT_TRUE(check->matte);
  EXPECT_EQ((Bytes{1, 0, 0}), Bytes(answer, answer + 3));  // deck 1 takes any size, deck 2 this one
  // The same two numbers with the halves swapped and no matte change the third answer byte, so the
  // order of the halves matters to the check.
  ASSERT_TRUE(printer.CheckPrintSize(link.get(), 1864u << 16 | 2422u, false, answer));
  EXPECT_EQ((Bytes{1, 0, 1}), Bytes(answer, answer + 3));

  uint16_t remain = 0;
  ASSERT_TRUE(printer.GetMediaRemainAfterAllJobPrinted(link.get(), 2, &remain));
  EXPECT_EQ(77, remain);
  uint8_t history[320];
  // 320 bytes is the whole history. It is compared against the config the simulator was built
  // with.
  ASSERT_TRUE(printer.GetErrorHistory(link.get(), history, 2));
  const auto expected = family->config().deck(2).errorHistory;
  EXPECT_EQ(Bytes(expected.begin(), expected.end()), Bytes(history, history + 320));
}

TEST_F(Printer23SimTest, MaintenanceCommandsReachThePrinterWithTheirDeck) {
  AddUnit(2101);
  ASSERT_TRUE(printer.InkSkip(link.get(), 2));
  ASSERT_TRUE(printer.PreHeat(link.get(), 0));
  ASSERT_TRUE(printer.PreHeat(link.get(), 1));
  const sim::Family23Record record = family->record();
  // The deck goes out as its digit character, so InkSkip(2) is recorded as '2'. No transfer was
  // left unhandled by the simulator.
  EXPECT_EQ((Bytes{'2'}), record.inkSkips);
  EXPECT_EQ((Bytes{'0', '1'}), record.preHeats);
  EXPECT_EQ(0u, record.ignoredTransfers);
}

}  // namespace
}  // namespace qx::testing
