// Model 2600's command set against the simulator's own model 2600, which decodes the commands with
// code of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "link/link_test_fixture.h"
#include "link/model2600/usb_printer2600.h"
#include "sim/model2600/family2600.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinter2600;
using printctl::MemoryStatus;
using printctl::PrinterErrorInfo;
using printctl::PrinterJobStatus;

// Runs CUSBPrinter2600 against a simulated model 2600 and checks each result twice: by what the
// call returns and by what the simulated family kept in its state and record. AddUnit builds the
// family from a Printer2600State, adds it as a device and registers its device path to get the
// usbNo that the self-contained operations read from id. Open gives the direct operations a link
// with pipes 1 and 2 opened. Tests close that link before calling self-contained operations, so
// only one link is open at a time.
class Printer2600SimTest : public AttachedLinkTest {
 protected:
  // The wake-up's 20 s bound is one real second at this scale: room for a few polls on a loaded machine.
  Printer2600SimTest() : AttachedLinkTest(20) {}
  void SetUp() override {
    AttachedLinkTest::SetUp();
    QXUXInit();
  }
  // The direct link is closed before the base fixture's teardown runs.
  void TearDown() override {
    link.reset();
    AttachedLinkTest::TearDown();
  }

  // An ASSERT failure here ends only this helper: the test is already marked failed but goes on
  // with id unset.
  void AddUnit(sim::Printer2600State state = {}) {
    family = std::make_shared<sim::Family2600>(std::move(state));
    ASSERT_NE(simulator().AddDevice({"5B2600", {sim::MakeFunctionSpec2600(family)}}), nullptr);
    auto function = Function("5B2600");
    ASSERT_TRUE(function);
    const int32_t usbNo = printctl::RegisterDevicePath(function->devicePath().c_str(), function->hardwareId().c_str());
    ASSERT_GE(usbNo, 0);
    id.usbNo = static_cast<int16_t>(usbNo);
    id.printerID = 50;
  }
  // Pipes 1 and 2 are the ones the direct operations expect to find open; the link stays open
  // until it is reset.
  void Open() {
    link = std::make_unique<printctl::CUSBPrinterCtrlBaseMtx>(id.usbNo);
    ASSERT_TRUE(link->SetPipes(1, 2));
    ASSERT_TRUE(link->OpenBulk(printctl::g_interfaceName.load()));
  }

  std::shared_ptr<sim::Family2600> family;
  std::unique_ptr<printctl::CUSBPrinterCtrlBaseMtx> link;
  QXDIDinfo id{};
  CUSBPrinter2600 printer;
};

TEST_F(Printer2600SimTest, EveryItemComesBackAtItsLengthAndPlace) {
  sim::Printer2600State s;
  s.serial = "QX260042";
  s.mediaType = 0x31;
  s.mediaCode = 0x07;
  s.restSheet = 321;
  s.restPaper = 123;
  s.totalPrintCount = 0x01020304;
  s.totalPrintCount2 = 77;
  s.versions = {"AB1234", "CD5678", "EF9012"};
  s.serialReporting = 0x80;
  s.sleep = 25;
  s.errorCode = 0;
  s.errorDetail = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  s.state = 0x80;
  s.detail = 0x09;
  s.warning = 0x40;
  s.nextJobNo = 0x0203;
  AddUnit(s);
  Open();
  // A 6-byte buffer gets the last six characters of the 8-character serial, so QX260042 reads back
  // as 260042.
  char serial[6];
  ASSERT_TRUE(printer.Get_iSerialNumber(link.get(), serial, 6));
  EXPECT_EQ("260042", std::string(serial, 6));
  QX4MediaInfo media{};
  ASSERT_TRUE(printer.GetMediaType(link.get(), &media));
  EXPECT_EQ(0x31, media.mediaType);
  EXPECT_EQ(0x07, media.mediaCode);
  QX4PaperRemain remain{};
  ASSERT_TRUE(printer.GetMediaInfo(link.get(), &remain));
  EXPECT_EQ(321, remain.restSheet);
  PrinterErrorInfo error{};
  ASSERT_TRUE(printer.GetPrinterErrorInfo(link.get(), &error));
  // Error code 0 fills the first two bytes, and the nine detail bytes follow.
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), std::vector<uint8_t>(error.bytes, error.bytes + 11));
  QXDStatusInfo status{};
  // With no error, warning 0x40 sets last error 1011 and goes into detail2; state 0x80 and detail
  // 0x09 give detail 0x8009 (state * 256 + detail) and printer status 3.
  ASSERT_TRUE(printer.GetPrinterStatus(link.get(), &status));
  EXPECT_EQ(1011, printer.GetLastError());
  EXPECT_EQ(3, status.printerStatus);
  EXPECT_EQ(0x8009, status.detail);
  EXPECT_EQ(0x40, status.detail2);
  int32_t jobNo = 0;
  ASSERT_TRUE(printer.GetJobNoFromPrinter(link.get(), &jobNo));
  EXPECT_EQ(0x0203, jobNo);
  // Each call below opens a link of its own to id.usbNo.
  link.reset();

  QX14PaperRemain paper{};
  ASSERT_TRUE(printer.GetPaperRemain(&paper, &id));
  EXPECT_EQ(321, paper.restSheet);
  EXPECT_EQ(123, paper.restPaper);
  uint32_t count = 0;
  ASSERT_TRUE(printer.GetTotalPrintCount(&count, &id));
  EXPECT_EQ(0x01020304u, count);
  ASSERT_TRUE(printer.GetTotalPrintCount2(&count, &id));
  EXPECT_EQ(77u, count);
  QX4FWInfo fw{};
  ASSERT_TRUE(printer.GetFWInfo(&fw, &id));
  // Reads 18 bytes from version_info1 and expects the three versions in order.
  EXPECT_EQ("AB1234CD5678EF9012", std::string(fw.version_info1, 18));
  int32_t value = -1;
  ASSERT_TRUE(printer.Get_iSerial(&value, &id));
  EXPECT_EQ(0, value);
  ASSERT_TRUE(printer.GetSleep(&value, &id));
  EXPECT_EQ(25, value);
}

TEST_F(Printer2600SimTest, SettingsWritesAreAnsweredAndKept) {
  AddUnit();
  // Streaming GetLastError shows the printer's code when a write is not answered with DONE.
  ASSERT_TRUE(printer.SetMaintenance(true, &id)) << printer.GetLastError();
  EXPECT_TRUE(family->state().maintenance);
  ASSERT_TRUE(printer.Set_iSerial(0, &id)) << printer.GetLastError();
  ASSERT_TRUE(printer.SetSleep(45, &id));
  ASSERT_TRUE(printer.SetMaintenance(false, &id));
  int32_t value = -1;
  ASSERT_TRUE(printer.Get_iSerial(&value, &id));
  EXPECT_EQ(0, value);
  ASSERT_TRUE(printer.GetSleep(&value, &id));
  EXPECT_EQ(45, value);
  EXPECT_FALSE(family->state().maintenance);
  // Maintenance was switched on once and off once, so the record counts 2.
  EXPECT_EQ(2u, family->record().maintenanceSwitches);
}

TEST_F(Printer2600SimTest, TheHistoryComesWholeAndTheWakeUpWaitsForThePrinter) {
  sim::Printer2600State s;
  // i / 256 + i makes each byte differ from its neighbours and from the byte 256 places on, so a
  // shifted or repeated block would not match.
  for (size_t i = 0; i < s.history.size(); ++i) s.history[i] = static_cast<uint8_t>(i / 256 + i);
  // The simulated printer answers three polls as asleep before it wakes.
  s.asleepPolls = 3;
  AddUnit(s);
  std::vector<uint8_t> history(2560);
  ASSERT_TRUE(printer.GetErrorHistory(history.data(), &id));
  EXPECT_EQ(s.history, history);
  ASSERT_TRUE(printer.WakeUp(&id)) << printer.GetLastError();
  EXPECT_EQ(1u, family->record().wakeUps);
  // 1000 asleep polls are far more than the 20 s bound at 500 ms a poll allows, so the wake-up
  // ends with 203.
  family->Update([](sim::Printer2600State& st) { st.asleepPolls = 1000; });
  EXPECT_FALSE(printer.WakeUp(&id));
  EXPECT_EQ(203, printer.GetLastError());
  // A shown menu makes CheckMenuDisplaying fail with 205.
  family->Update([](sim::Printer2600State& st) { st.menuShown = true; });
  EXPECT_FALSE(printer.CheckMenuDisplaying(&id));
  EXPECT_EQ(205, printer.GetLastError());
}

TEST_F(Printer2600SimTest, APrintIsRecordedWithItsBlocksAndPixelsAndItsJobEnds) {
  AddUnit();
  // The process id in the name keeps concurrent runs apart.
  const auto folder = std::filesystem::temp_directory_path() / ("qx2600-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  family->Update([&](sim::Printer2600State& st) { st.printOutputFolder = folder.string(); });
  Open();
  const int32_t w = 40, h = 30;
  std::vector<uint8_t> pixels(w * h * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 31);
  // The stride is -120, one row of 40 RGB pixels with a negative sign; the recorded pixels are
  // still expected to equal the buffer in memory order.
  QXDBandImageParams band{pixels.data(), -w * 3, {0, 0, w, h}};
  QXAPrinterParams p{};
  p.printPixel[0] = w;
  p.printPixel[1] = h;
  QXAImageEffectParams e{};
  // Code 259 becomes overcoat byte 2, at offset 14 of the settings block.
  e.overcoatMode = 259;
  // Preset to 9 so the zeros below show the reply was written.
  MemoryStatus memory{9, 9};
  ASSERT_TRUE(printer.GetMemoryStatus(link.get(), &p, &e, &memory));
  EXPECT_EQ(0, memory.state);
  EXPECT_EQ(0, memory.detail);
  int32_t jobNo = 0;
  ASSERT_TRUE(printer.GetJobNoFromPrinter(link.get(), &jobNo));
  ASSERT_TRUE(printer.SendImagePrint(link.get(), &band, &p, &e)) << printer.GetLastError();
  const sim::Record2600 record = family->record();
  ASSERT_EQ(1u, record.prints.size());
  const sim::Printed2600& printed = record.prints[0];
  EXPECT_EQ(jobNo, printed.jobNo);
  EXPECT_EQ(uint32_t(w), printed.print.width);
  EXPECT_EQ(uint32_t(h), printed.print.height);
  EXPECT_EQ(2, printed.print.settings[14]);
  EXPECT_EQ(pixels, printed.print.pixels);
  EXPECT_TRUE(printed.printed);
  ASSERT_EQ(1u, printed.files.size());
  EXPECT_TRUE(std::filesystem::exists(printed.files[0]));
  ASSERT_EQ(1u, record.memoryChecks.size());
  // The memory check starts with width 40 and height 30 as big-endian 16-bit numbers.
  EXPECT_EQ(std::vector<uint8_t>({0, 40, 0, 30}), std::vector<uint8_t>(record.memoryChecks[0].begin(), record.memoryChecks[0].begin() + 4));

  PrinterJobStatus js{};
  int32_t code = -1;
  // The simulated job has not ended at the first status query and has ended, with code 0, by the
  // third.
  ASSERT_TRUE(printer.GetJobStatus(link.get(), jobNo, &js));
  EXPECT_FALSE(CUSBPrinter2600::JobStatusToErrorCode(js, &code));
  ASSERT_TRUE(printer.GetJobStatus(link.get(), jobNo, &js));
  ASSERT_TRUE(printer.GetJobStatus(link.get(), jobNo, &js));
  EXPECT_TRUE(CUSBPrinter2600::JobStatusToErrorCode(js, &code));
  EXPECT_EQ(0, code);
  // A job number the printer never issued ends with code 1330.
  ASSERT_TRUE(printer.GetJobStatus(link.get(), jobNo + 5, &js));
  EXPECT_TRUE(CUSBPrinter2600::JobStatusToErrorCode(js, &code));
  EXPECT_EQ(1330, code);
  std::filesystem::remove_all(folder);
}

TEST_F(Printer2600SimTest, AHeldImageWaitsForThePrintOutThatIsToldFromTheHeaderByOrder) {
  AddUnit();
  Open();
  std::vector<uint8_t> pixels(4 * 2 * 3, 0x55);
  // fixSW 1 holds the print: it is recorded but not printed until a print-out.
  QXDBandImageParams band{pixels.data(), -12, {0, 0, 4, 2}};
  QXAPrinterParams p{};
  p.fixSW = 1;
  QXAImageEffectParams e{};
  ASSERT_TRUE(printer.SendImagePrint(link.get(), &band, &p, &e));
  link.reset();
  ASSERT_EQ(1u, family->record().prints.size());
  EXPECT_FALSE(family->record().prints[0].printed);
  // Flag 0 leaves it held; flag 1 prints it without adding a second print, and the record keeps
  // both flags in order.
  ASSERT_TRUE(printer.FixImageorPrintOut(0, &id));
  EXPECT_FALSE(family->record().prints[0].printed);
  ASSERT_TRUE(printer.FixImageorPrintOut(1, &id));
  EXPECT_TRUE(family->record().prints[0].printed);
  EXPECT_EQ(std::vector<uint8_t>({0, 1}), family->record().fixFlags);
  EXPECT_EQ(1u, family->record().prints.size());
  ASSERT_TRUE(printer.JobCancel(&id));
  EXPECT_EQ(1u, family->record().cancels);
}

}  // namespace
}  // namespace qx::testing
