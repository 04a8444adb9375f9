// The 4-series image sends and print control end to end: parameters, a band prepared as asked and
// printed out, the memory rules, the caller's memory word, refusals and the log lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/series4/qxu4_print_test_fixture.h"

namespace qx::testing {
namespace {


// How one send is made: which export, on which model, with what.
enum class SendKind { kSendImage, kSendImage2, k462SendImage };

// One row per send: which export, the model it runs on, its sharpness and print mode, and the
// level the printed planes should show.
struct SendCase {
  const char* name;
  SendKind kind;
  int16_t model;
  int16_t sharpness;
  int16_t printMode;   // of setP, and of the QXU4SetPrintParameter before the send
  bool lut;
  int16_t colorTable;  // QXU462SendImage only
  // The level the library's sharpening should reach after any fine-mode raise; for example,
  // sharpness 4 in mode 1 gives 14.
  int expectedLevel;   // -1: not sharpened
};

// Dispatches a case to its export. The k462SendImage case breaks out of the switch to the call
// after it.
int32_t Send(const SendCase& c, const QXDBandImageParams& band, const uint8_t* lut, const QX4PrinterParams& setP,
             const QXDIDinfo& id) {
  switch (c.kind) {
    case SendKind::kSendImage:
      return QXU4SendImage(&band, lut, c.sharpness, &id);
    case SendKind::kSendImage2:
      return QXU4SendImage2(&band, lut, c.sharpness, &setP, &id);
    case SendKind::k462SendImage:
      break;
  }
  return QXU462SendImage(&band, lut, c.sharpness, c.colorTable, &setP, &id);
}

TEST_F(Qxu4PrintTest, ABandIsPreparedAsAskedSentAndPrintedOut) {
  // Going by the case names, models 14 and 15 are series 5, 131 is series 6, and 151 and 156 are
  // series 7. Fine mode adds 10 only where a sharpness is given: 4 becomes 14, 2 becomes 12, and
  // -1 stays none. Series 7 in mode 0 keeps 3.
  const SendCase cases[] = {
      {"series 5 as it is", SendKind::kSendImage, 14, -1, 0, false, -1, -1},
      {"series 5 fine mode raises the level", SendKind::kSendImage, 15, 4, 1, false, -1, 14},
      {"series 6 table and level", SendKind::kSendImage2, 131, 2, 0, true, -1, 2},
      {"series 6 fine mode of setP", SendKind::kSendImage2, 131, 2, 1, false, -1, 12},
      {"series 7 conversion 0", SendKind::k462SendImage, 151, -1, 0, false, 0, -1},
      {"series 7 conversion 2 is the same", SendKind::k462SendImage, 156, -1, 0, false, 2, -1},
      {"series 7 level without raise", SendKind::k462SendImage, 151, 3, 0, true, 1, 3},
      {"no level stays none in fine mode", SendKind::kSendImage2, 14, -1, 1, false, -1, -1},
  };
  const std::vector<uint8_t> lut = InvertingLut();
  for (const SendCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Printer p = Add(c.model, c.name + 0);
    const int16_t series = printctl::GetSeriesID(c.model);
    TestBand band(12, 8);
    const std::vector<uint8_t> original = band.pixels;
    // The same setP goes to QXU4SetPrintParameter and to the exports that take it, so both sources
    // of the print mode agree.
    QX4PrinterParams setP = Params(12, 8, c.printMode);
    int32_t meminfo = -1;
    ASSERT_EQ(0, QXU4SetPrintParameter(&setP, 0, &meminfo, &p.id));
    // A free memory leaves 0 in the word.
    EXPECT_EQ(0, meminfo);
    ASSERT_EQ(0, Send(c, band.band, c.lut ? lut.data() : nullptr, setP, p.id));
    // The send must work on a copy, so the band's pixels must still equal the snapshot taken
    // before it.
    EXPECT_EQ(original, band.pixels) << "the caller's pixels were changed";
    ASSERT_EQ(0, QXU4PrintOut(&meminfo, &p.id));

    // The expected planes are built in the library's order: colour conversion, then the table,
    // then sharpening.
    std::vector<uint8_t> expected = original;
    if (c.colorTable >= 0) {
      expected = ColourConverted(band, expected);
      // Guards against a band the conversion would leave unchanged, where the comparison would
      // prove nothing.
      ASSERT_NE(original, expected) << "the tables do not show the conversion";
    }
    if (c.lut) expected = WithLut(band, expected, lut);
    if (c.expectedLevel >= 0) {
      // A result at a neighbouring level (4, or 3 when the case expects 3) must differ; otherwise
      // a wrong level could pass unseen.
      const std::vector<uint8_t> other = Sharpened(band, expected, c.expectedLevel == 3 ? 4 : 3, series);
      expected = Sharpened(band, expected, c.expectedLevel, series);
      ASSERT_NE(other, expected) << "the band does not tell the levels apart";
    }
    const sim::ReceivedPrint4k print = LatestPrint(p);
    ASSERT_EQ(3u, print.planes.size());
    EXPECT_EQ(12, print.planes[0].width);
    EXPECT_EQ(PlanesOf(expected), PlanesOf(print));
    // The library's sharpening replaces the printer's own on series 5 and 6.
    const bool printerOff = c.expectedLevel >= 0 && series != 7;
    const auto& image = print.pages.at(kImagePage);
    EXPECT_EQ(printerOff, image[3] == 0x80 && image[8] == 0x00);
    // Each case adds its own printer; removing it keeps one case's prints and memory state out of
    // the next.
    simulator().RemoveDevice(p.serial);
  }
}

// Two printers on their own slots: the fine mode set on one must not raise the other's sharpening.
TEST_F(Qxu4PrintTest, TheLastPrintModeIsEachPrintersOwn) {
  const Printer fine = Add(14, "FA");
  const Printer other = Add(15, "OT");
  QX4PrinterParams setP = Params(12, 8, 1);
  ASSERT_EQ(0, QXU4SetPrintParameter(&setP, 0, nullptr, &fine.id));
  setP.printMode = 0;
  ASSERT_EQ(0, QXU4SetPrintParameter(&setP, 0, nullptr, &other.id));
  TestBand band(12, 8);
  for (const Printer* p : {&fine, &other}) {
    ASSERT_EQ(0, QXU4SendImage(&band.band, nullptr, 4, &p->id));
    ASSERT_EQ(0, QXU4PrintOut(nullptr, &p->id));
  }
  // Both printers are series 5. Sharpness 4 prints at level 14 on the fine printer and at 4 on the
  // other.
  EXPECT_EQ(PlanesOf(Sharpened(band, band.pixels, 14, 5)), PlanesOf(LatestPrint(fine)));
  EXPECT_EQ(PlanesOf(Sharpened(band, band.pixels, 4, 5)), PlanesOf(LatestPrint(other)));
}

TEST_F(Qxu4PrintTest, TheSetPrintParameterMemoryRulesAndTheWordLeftForTheCaller) {
  struct Case {
    const char* name;
    int16_t model;
    uint8_t memory;
    int16_t printMode;
    int32_t result;
  };
  // Memory bits: 0x01 means data held, 0xC0 both frames taken, and 0x40 or 0x80 one frame taken.
  // One frame with mode 1 refuses series 5 and 6 with 102, but not series 7.
  const Case cases[] = {
      {"free", 14, 0x00, 1, 0},
      {"data held", 151, 0x01, 0, 102},
      {"both frames", 151, 0xC0, 0, 102},
      {"one frame, fine mode, series 5", 14, 0x40, 1, 102},
      {"one frame, fine mode, series 6", 131, 0x80, 1, 102},
      {"one frame, fine mode, series 7 goes on", 151, 0x40, 1, 0},
      {"one frame, normal mode", 14, 0x40, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Printer p = Add(c.model, c.name + 0);
    ShowMemory(p, c.memory);
    QX4PrinterParams setP = Params(12, 8, c.printMode);
    int32_t meminfo = -1;
    // memClear is 1, so a call that is taken also clears the printer's memory.
    EXPECT_EQ(c.result, QXU4SetPrintParameter(&setP, 1, &meminfo, &p.id));
    // The frame bits reach the word even on a refusal; the data-held bit 0x01 is masked out and
    // leaves 0.
    EXPECT_EQ(c.memory & 0xC0, meminfo);
    // The memory is cleared only after parameters that were taken.
    EXPECT_EQ(c.result == 0 ? 1u : 0u, p.sim->printRecord().memoryClears);
    simulator().RemoveDevice(p.serial);
  }
}

TEST_F(Qxu4PrintTest, ThePrintOutKeepsTheLowHalfOfTheWordAndTheJobIsFollowedToItsEnd) {
  // Sheets of 100 s (scaled), about one real second: the job is still printing at the first look.
  const Printer p = Add(131, "PX", 100000);
  QX4PrinterParams setP = Params(12, 8);
  int32_t meminfo = 0;
  ASSERT_EQ(0, QXU4SetPrintParameter(&setP, 0, &meminfo, &p.id));
  TestBand band(12, 8);
  ASSERT_EQ(0, QXU4SendImage(&band.band, nullptr, -1, &p.id));
  // Both frames look busy when the print-out reads the memory.
  ShowMemory(p, 0xC0);
  meminfo = 0x40;
  ASSERT_EQ(0, QXU4PrintOut(&meminfo, &p.id));
  // The caller's low half 0x40 is kept, and the frames 0xC0 are put above it.
  EXPECT_EQ(0x00C00040, meminfo);
  EXPECT_EQ('E', LatestPrint(p).printOut);

  // A job from a free memory is followed through the word its two calls left.
  p.sim->SetStatus({});
  meminfo = -1;
  ASSERT_EQ(0, QXU4SetPrintParameter(&setP, 0, &meminfo, &p.id));
  ASSERT_EQ(0, QXU4SendImage(&band.band, nullptr, -1, &p.id));
  // The word now holds the frame bits read at the print-out, which QXU4CheckPrintEnd compares with
  // the live flags.
  ASSERT_EQ(0, QXU4PrintOut(&meminfo, &p.id));
  int32_t printEnd = -1;
  ASSERT_EQ(0, QXU4CheckPrintEnd(meminfo, &printEnd, &p.id));
  // Right after the print-out the job is still in the printer.
  EXPECT_EQ(0, printEnd);
  // Polls every 10 ms, up to 1000 times (about 10 s), until the job is reported ended.
  for (int i = 0; i < 1000 && printEnd != 1; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(0, QXU4CheckPrintEnd(meminfo, &printEnd, &p.id));
  }
  EXPECT_EQ(1, printEnd);
}

TEST_F(Qxu4PrintTest, TheImageAndControlExportsRefuseWhatTheyCannotServe) {
  const Printer s5 = Add(14);
  const Printer s7 = Add(151);
  const Printer s8 = Add(19);
  // This is the same series as the slot's printer but another model, so only the identity proof
  // can catch it; it is refused with 201.
  QXDIDinfo wrongModel = s5.id;
  wrongModel.printerID = 15;  // series 5 too, but not the printer at the slot
  QXDIDinfo badSlot = s5.id;
  badSlot.usbNo = 32;
  QXDIDinfo negativeSlot = s5.id;
  negativeSlot.usbNo = -1;
  TestBand band(12, 8);
  QXDBandImageParams empty = band.band;
  // Zero width: right equals left.
  empty.bounds.right = empty.bounds.left;
  QX4PrinterParams setP = Params(12, 8);
  // Print mode 3 is outside the modes the parameters take.
  QX4PrinterParams badMode = Params(12, 8, 3);
  struct Case {
    const char* name;
    int32_t result;
    int32_t expected;
  };
  // As the log test's names show, 201 is Error_FuncParamError and 1018 is Error_NotSupported.
  const Case cases[] = {
      {"SendImage no band", QXU4SendImage(nullptr, nullptr, -1, &s5.id), 201},
      {"SendImage empty band", QXU4SendImage(&empty, nullptr, -1, &s5.id), 201},
      {"SendImage level 10", QXU4SendImage(&band.band, nullptr, 10, &s5.id), 201},
      {"SendImage negative slot", QXU4SendImage(&band.band, nullptr, -1, &negativeSlot), 201},
      {"SendImage series 7", QXU4SendImage(&band.band, nullptr, -1, &s7.id), 1018},
      {"SendImage2 no setP", QXU4SendImage2(&band.band, nullptr, -1, nullptr, &s5.id), 201},
      {"462SendImage series 5", QXU462SendImage(&band.band, nullptr, -1, -1, &setP, &s5.id), 1018},
      {"462SendImage table 3", QXU462SendImage(&band.band, nullptr, -1, 3, &setP, &s7.id), 201},
      {"SetPrintParameter no record", QXU4SetPrintParameter(&setP, 0, nullptr, nullptr), 201},
      {"SetPrintParameter slot 32", QXU4SetPrintParameter(&setP, 0, nullptr, &badSlot), 201},
      {"SetPrintParameter series 8", QXU4SetPrintParameter(&setP, 0, nullptr, &s8.id), 1018},
      {"SetPrintParameter another model", QXU4SetPrintParameter(&setP, 0, nullptr, &wrongModel), 201},
      {"SetPrintParameter print mode 3", QXU4SetPrintParameter(&badMode, 0, nullptr, &s5.id), 201},
      {"PrintOut no record", QXU4PrintOut(nullptr, nullptr), 201},
      {"PrintOut another model", QXU4PrintOut(nullptr, &wrongModel), 201},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.result) << c.name;
  // No refused call may have reached a print on any of the three printers.
  for (const Printer* p : {&s5, &s7, &s8}) EXPECT_EQ(0u, p->sim->printRecord().receivedPrints);
}

TEST_F(Qxu4PrintTest, TheControlExportsLogTheirArgumentsStepsAndResults) {
  const Printer s5 = Add(14);
  const Printer s8 = Add(19);
  QX4PrinterParams setP = Params(12, 8);
  int32_t meminfo = 0;
  // Only this test's lines are left for the search.
  ClearLog();
  // Model 19 is series 8. The expected log shows it passing the capability check and being refused
  // by the series check, logged as SeriesID:8.
  ASSERT_EQ(1018, QXU4SetPrintParameter(&setP, 0, &meminfo, &s8.id));
  ASSERT_EQ(0, QXU4SetPrintParameter(&setP, 0, &meminfo, &s5.id));
  ASSERT_EQ(201, QXU4PrintOut(nullptr, nullptr));
  const std::vector<std::string> lines = LogMessages();
  // Each text must be found among the log lines; [meminfo] 0 comes only from the call that
  // succeeded.
  for (const char* text : {"QXU4SetPrintParameter >> START >>\r\n", "    [memClear] 0\r\n", "    [setP] ",
                           "QXU4SetPrintParameter Error : Not Supported [SeriesID:8]\r\n",
                           "QXU4SetPrintParameter << END << [Error_NotSupported]\r\n",
                           "QXU4SetPrintParameter << END << [Error_NoError]\r\n", "    [meminfo] 0\r\n",
                           "QXU4PrintOut >> START >>\r\n", "QXU4PrintOut Error : CheckParam NG [pIDInfo:0]\r\n",
                           "QXU4PrintOut << END << [Error_FuncParamError]\r\n"}) {
    EXPECT_TRUE(HasLine(lines, text)) << text;
  }
}

}  // namespace
}  // namespace qx::testing
