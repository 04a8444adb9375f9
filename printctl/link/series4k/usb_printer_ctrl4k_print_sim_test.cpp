// The printing half of the 4k-series command set against the simulator's 4k-series printer, which
// decodes pages, tables, planes and print-outs with its own code: parameters, contrast tables, the
// planes of a small image, the print-out and the waits that follow it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "link/qxddat_section.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "link/series4k/usb_printer_ctrl4k_band_fixture.h"
#include "link/series4k/usb_printer_ctrl4k_test_fixture.h"
#include "sim/series4k/family4k.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinterCtrl4k;

// Printed counts from every progress call; RecordPrinted has no object to write to, so SetUp and
// each loop pass clear this global.
std::vector<int32_t> g_printedCounts;
// Keeps only the last argument, the printed count.
void QX_CALL RecordPrinted(int32_t, int32_t, int32_t, int32_t, int32_t printed) { g_printedCounts.push_back(printed); }

// Gives every 8-bit sample its own value: for the 5-by-4 image 7y+x stays between 0 and 25, under
// the step of 40 between planes, so no two samples share a value and the largest is 40*2+25+1 =
// 106.
uint16_t Distinct8(uint32_t x, uint32_t y, uint32_t c) { return static_cast<uint16_t>(40 * c + 7 * y + x + 1); }
// Keeps samples distinct after the 12-bit path drops the low four bits: c=0, y=0, x=1 gives
// 0x1020, kept as 0x102, next to 0x100 for x=0.
uint16_t Distinct16(uint32_t x, uint32_t y, uint32_t c) {
  return static_cast<uint16_t>(0x1000 * (c + 1) + 0x0100 * y + 0x11 * x + 0x0F);
}

// Each test registers a simulated 4k printer under one serial, opens a controller on its slot, and
// compares the simulator's record of what it decoded with what was sent.
class Ctrl4kPrintSimTest : public Printer4kCtrlTest {
 protected:
  static constexpr const char* kSimulatedSerial = "7C1357";

  void SetUp() override {
    Printer4kCtrlTest::SetUp();
    g_printedCounts.clear();
  }
  void TearDown() override {
    printerCtrl.reset();
    Printer4kCtrlTest::TearDown();
  }

  // sheetTimeMs is the simulated time per sheet; UseModel replaces any earlier printer and
  // controller, so looping tests first remove the old device under the same serial.
  void UseModel(int16_t printerID, uint32_t sheetTimeMs = 1000) {
    printer = std::make_shared<sim::Family4k>(printerID);
    printer->Update([&](sim::Printer4kState& s) { s.print.sheetTimeMs = sheetTimeMs; });
    const int32_t slot = AddRegistered4kPrinter(kSimulatedSerial, printer);
    ASSERT_GE(slot, 0);
    printerCtrl = MakeCtrl(slot, printerID);
    ASSERT_TRUE(printerCtrl->OpenPort("USB"));
  }

  // Minimal parameters: flags1 0x01, a 5-by-4 print size matching the 8-bit test image, and the
  // copy count.
  static QX4PrinterParams Copies(uint16_t copies) {
    QX4PrinterParams p{};
    p.flags1 = 0x01;
    p.printPixel[0] = 5;
    p.printPixel[1] = 4;
    p.printCount = copies;
    return p;
  }

  // Expects exactly one received print and no refusals, showing the first refusal's reason;
  // returns an empty print when none arrived so later checks fail rather than read an empty list.
  sim::ReceivedPrint4k OnlyPrint() const {
    const sim::Print4kRecord record = printer->printRecord();
    EXPECT_EQ(1u, record.receivedPrints);
    EXPECT_TRUE(record.refusals.empty()) << (record.refusals.empty() ? "" : record.refusals.front().reason);
    return record.prints.empty() ? sim::ReceivedPrint4k{} : record.prints.back();
  }

  std::shared_ptr<sim::Family4k> printer;
  std::unique_ptr<CUSBPrinterCtrl4k> printerCtrl;
};

TEST_F(Ctrl4kPrintSimTest, ContrastTablesAreWrittenAndReadBack) {
  for (int16_t model : {180, 19}) {  // id 0xFF, and 'Q' for series 8
    SCOPED_TRACE(model);
    // Each pass drops the previous device and controller so UseModel can register the same serial
    // again.
    simulator().RemoveDevice(kSimulatedSerial);
    printerCtrl.reset();
    UseModel(model);
    std::array<uint8_t, CUSBPrinterCtrl4k::kContrastTableSize> tables{};
    // Every 256-byte table is a falling ramp raised by its index: i=0 gives 255 and i=256 gives
    // 255-0+1 = 256, which wraps to 0.
    for (size_t i = 0; i < tables.size(); ++i) tables[i] = static_cast<uint8_t>(255 - i % 256 + i / 256);
    ASSERT_TRUE(printerCtrl->SetContrastTable(tables.data()));
    // The simulator's decoded tables must match byte for byte before the read-back is compared.
    EXPECT_EQ(tables, printer->state().print.contrastTables);
    std::array<uint8_t, CUSBPrinterCtrl4k::kContrastTableSize> back{};
    ASSERT_TRUE(printerCtrl->GetContrastTable(back.data()));
    EXPECT_EQ(tables, back);
    EXPECT_EQ(0u, printer->printRecord().refusedInputs);
  }
}

TEST_F(Ctrl4kPrintSimTest, AnEightBitImageIsReassembledAndPrintedToItsEnd) {
  // Both row orders of the band must print the same planes.
  for (bool bottomUp : {true, false}) {
    SCOPED_TRACE(bottomUp);
    simulator().RemoveDevice(kSimulatedSerial);
    printerCtrl.reset();
    g_printedCounts.clear();
    UseModel(151, 4000);
    TestBand4k image(5, 4, 3, 1, bottomUp, Distinct8);
    const QX4PrinterParams params = Copies(3);
    uint16_t before = 0;
    // Memory is released first, so 'before' is read from a freshly released memory.
    ASSERT_TRUE(printerCtrl->ReleaseMemory());
    ASSERT_TRUE(printerCtrl->GetMemoryStatusData(&before));
    ASSERT_TRUE(printerCtrl->SendPrinterParams4k(&params, 151));
    ASSERT_TRUE(printerCtrl->SendImagePixelBMP4k(image.band()));
    uint16_t after = 0;
    ASSERT_TRUE(printerCtrl->GetMemoryStatusData(&after));
    EXPECT_EQ(0x01, after);  // the data are in, not yet printed out
    ASSERT_TRUE(printerCtrl->PrintOut_4k(151));
    ASSERT_TRUE(printerCtrl->ClosePort());

    // The wait counts remainingSheets down from totalSheets; both are set to 3 to match the three
    // copies.
    printerCtrl->totalSheets = printerCtrl->remainingSheets = 3;
    printerCtrl->progressCallback = RecordPrinted;
    // The flags read before and after sending the image tell the wait which frame this job took.
    ASSERT_TRUE(printerCtrl->WaitforPrintEndA(before, after)) << printerCtrl->GetLastError();
    EXPECT_EQ(0, printerCtrl->remainingSheets);

    const sim::ReceivedPrint4k print = OnlyPrint();
    // 'G' is model 151's print-out letter.
    EXPECT_EQ('G', print.printOut);
    EXPECT_EQ(3, print.copies);
    EXPECT_EQ(3, print.sheetsPrinted);
    ASSERT_EQ(3u, print.planes.size());
    for (uint32_t plane = 0; plane < 3; ++plane) {
      // The printer receives the band's planes in reverse, so its plane 0 is the band's plane 2;
      // depth 0x00 marks 8-bit samples.
      EXPECT_EQ(image.Plane(2 - plane), print.planes[plane].samples) << plane;  // red, green, blue
      EXPECT_EQ(0x00, print.planes[plane].depth);
    }
    // Sheets were counted down while printing: each call reports more sheets, never all of them.
    ASSERT_FALSE(g_printedCounts.empty());
    EXPECT_TRUE(std::is_sorted(g_printedCounts.begin(), g_printedCounts.end()));
    EXPECT_LT(g_printedCounts.back(), 3);
    // Three sheets printed, so paper falls from the simulator's 100 to 97.
    EXPECT_EQ(100u - 3u, printer->state().paperRemain);
  }
}

TEST_F(Ctrl4kPrintSimTest, PrintOutAndWaitEndsWhenTheJobsFrameIsFree) {
  UseModel(180);
  TestBand4k image(3, 2, 3, 2, true, Distinct16);
  uint16_t before = 0;
  ASSERT_TRUE(printerCtrl->GetMemoryStatusData(&before));
  ASSERT_TRUE(printerCtrl->SendImagePixelBMP4k12bit(image.band(), 1));
  // Sends the print-out and waits itself, starting from the flags read before the image.
  ASSERT_TRUE(printerCtrl->PrintOutAndWait(before, 180)) << printerCtrl->GetLastError();
  EXPECT_EQ(1, printerCtrl->printedOut);
  const sim::ReceivedPrint4k print = OnlyPrint();
  EXPECT_EQ(1, print.sheetsPrinted);
  ASSERT_EQ(3u, print.planes.size());
  for (uint32_t plane = 0; plane < 3; ++plane) {
    // Sample order, each sample's top 12 bits.
    EXPECT_EQ(image.Plane(plane, [](uint16_t v) { return static_cast<uint16_t>(v >> 4); }),
              print.planes[plane].samples)
        << plane;
    // Depth 0x10 marks the 12-bit path; the 8-bit path reports 0x00.
    EXPECT_EQ(0x10, print.planes[plane].depth);
  }
}

TEST_F(Ctrl4kPrintSimTest, AMatteJobTakesItsMattePlaneAfterTheColourPrintOut) {
  UseModel(180);
  QXAPrinterParams setP{};
  setP.ver = 210;
  setP.printPixel[0] = 3;
  setP.printPixel[1] = 2;
  QXAImageEffectParams piep{};
  piep.ver = 103;
  piep.printMode = -1;
  piep.overcoatMode = 258;
  const int16_t id = 180;
  ASSERT_TRUE(printerCtrl->SendPrinterParams47(&setP, &piep, &id));
  TestBand4k colour(3, 2, 3, 2, false, Distinct16);
  TestBand4k matte(4, 3, 1, 2, true, [](uint32_t x, uint32_t y, uint32_t) { return static_cast<uint16_t>(0xA000 + 16 * y + x); });
  ASSERT_TRUE(printerCtrl->SendImagePixelBMP4k12bit(colour.band(), 0));
  ASSERT_TRUE(printerCtrl->PrintOut_4k(180));
  EXPECT_EQ(0u, printer->printRecord().receivedPrints);  // held for its matte layer
  // Only after the matte plane and its 'X' print-out does the printer record the print.
  ASSERT_TRUE(printerCtrl->SendMatteImage(matte.band()));
  ASSERT_TRUE(printerCtrl->PrintOutMatteOP());

  const sim::ReceivedPrint4k print = OnlyPrint();
  // The print is recorded under 'X', the matte print-out, not under the colour print-out.
  EXPECT_EQ('X', print.printOut);
  EXPECT_EQ(1, print.pages.at(0x20)[16]);
  EXPECT_EQ(colour.Plane(0), print.planes[0].samples);
  ASSERT_TRUE(print.matte);
  EXPECT_EQ(matte.Plane(0), print.matte->samples);
}

TEST_F(Ctrl4kPrintSimTest, TheSorterPrintOutIsAnsweredWhetherTaken) {
  UseModel(181);
  int16_t result = -1;
  // Before any image 'U' is refused: the call fails, the last error is 1, and result is zeroed
  // from its -1.
  EXPECT_FALSE(printerCtrl->SendPrintCommandEx('U', 77, &result));  // nothing to print yet
  EXPECT_EQ(1, printerCtrl->GetLastError());
  EXPECT_EQ(0, result);

  TestBand4k image(2, 2, 3, 2, true, Distinct16);
  ASSERT_TRUE(printerCtrl->SendImagePixelBMP4k12bit(image.band(), 1));
  // A non-zero sorter count sends 'U' with 77 as the value; a zero count would send 'N' instead.
  ASSERT_TRUE(printerCtrl->PrintOutSorterMode(1, 77));
  const sim::ReceivedPrint4k print = printer->printRecord().prints.back();
  EXPECT_EQ('U', print.printOut);
  EXPECT_EQ(77, print.sorterValue);
}

TEST_F(Ctrl4kPrintSimTest, SeriesEightShowsItsPrintEnd) {
  // Series 8 model 19 with 20 s per sheet, so the printer is still printing when its status is
  // read.
  UseModel(19, 20000);
  QXAPrinterParams setP{};
  setP.flags1 = 0x01;
  setP.printCount = 2;
  setP.printPixel[0] = 2;
  setP.printPixel[1] = 2;
  QXAImageEffectParams piep{};
  piep.ver = 100;
  piep.sharpness0 = piep.gamma = piep.ColorTabel = piep.ContrastTabel = piep.printMode = -1;
  ASSERT_TRUE(printerCtrl->SendPrinterParamsA(&setP, &piep));
  TestBand4k image(2, 2, 3, 1, true, Distinct8);
  ASSERT_TRUE(printerCtrl->SendImagePixelBMP4k(image.band()));
  ASSERT_TRUE(printerCtrl->PrintOut_4k(19));
  // 102 is series 8's printing code, reported when byte 16 of the status block is 0xFF.
  EXPECT_EQ(102, printerCtrl->ReadStatus(nullptr));  // printing
  ASSERT_TRUE(printerCtrl->ClosePort());
  printerCtrl->totalSheets = printerCtrl->remainingSheets = 2;
  // Both flags are 0, as no memory flags were read for this job.
  ASSERT_TRUE(printerCtrl->WaitforPrintEndA(0, 0)) << printerCtrl->GetLastError();
  EXPECT_EQ(2, OnlyPrint().sheetsPrinted);
}

}  // namespace
}  // namespace qx::testing
