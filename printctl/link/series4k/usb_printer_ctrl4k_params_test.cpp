// The parameter pages of the 4k series against a scripted printer: which records and series are
// refused before anything is sent, and the exact pages the others give.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>

#include "link/series4k/usb_printer_ctrl4k.h"
#include "link/series4k/usb_printer_ctrl4k_test_fixture.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinterCtrl4k;

Bytes Table(size_t n) {
  Bytes table(n);
  // Bytes counting up from 0xA0 make a shifted or shortened table copy show up in the comparison.
  // Any n up to 96 stays within one byte.
  for (size_t i = 0; i < n; ++i) table[i] = static_cast<uint8_t>(0xA0 + i);
  return table;
}

Bytes SharpnessBlock(const Bytes& table) {
  Bytes block(6 + table.size());
  // The same ESC 'c' 0x07 0 0 header the controller writes, ending with the table length.
  const uint8_t head[] = {0x1B, 0x63, 0x07, 0x00, 0x00, static_cast<uint8_t>(table.size())};
  std::copy(std::begin(head), std::end(head), block.begin());
  std::copy(table.begin(), table.end(), block.begin() + 6);
  return block;
}

QXAImageEffectParams NoEffects(uint32_t ver = 100) {
  QXAImageEffectParams e{};
  e.ver = ver;
  // Every effect field is -1, the value the controller leaves to the printer, so only the fields a
  // case sets are sent. The version is chosen for the version-gated fields.
  e.ColorTabel = e.ContrastTabel = e.sharpness0 = e.gamma = e.printMode = e.linesharpness = -1;
  e.overcoatMode = -1;
  return e;
}

class Ctrl4kParamsTest : public Printer4kCtrlTest {
 protected:
  // The byte at page byte `at` of the page named `name` among the frames sent.
  uint8_t PageByte(uint8_t name, size_t at) const {
    // A page frame is 50 bytes and holds the page name at offset 2, so page byte `at` is frame
    // byte `2 + at`.
    for (const Bytes& frame : Sent()) {
      if (frame.size() == 50 && frame[2] == name) return frame[2 + at];
    }
    ADD_FAILURE() << "no page " << int{name};
    return 0;
  }
};

TEST_F(Ctrl4kParamsTest, PrintParamsAreCheckedOnlyWhereTheirFlagIsSet) {
  const struct {
    const char* name;
    int32_t flags;
    std::function<void(QX4PrinterParams&)> set;
    bool ok;
  } cases[] = {
      {"680 copies", 0x01, [](auto& p) { p.printCount = 680; }, true},
      {"681 copies", 0x01, [](auto& p) { p.printCount = 681; }, false},
      {"copies 0xFFFF", 0x01, [](auto& p) { p.printCount = 0xFFFF; }, true},
      {"681 copies unflagged", 0, [](auto& p) { p.printCount = 681; }, true},
      {"7 cuts", 0x20, [](auto& p) { p.multiCutNum = 7; }, true},
      {"8 cuts", 0x20, [](auto& p) { p.multiCutNum = 8; }, false},
      {"-1 cuts", 0x20, [](auto& p) { p.multiCutNum = -1; }, false},
      {"print mode 2", 0x400, [](auto& p) { p.printMode = 2; }, true},
      {"print mode 3", 0x400, [](auto& p) { p.printMode = 3; }, false},
      {"sharpness 8", 0x02, [](auto& p) { p.sharpness = 8; }, true},
      {"sharpness 9", 0x02, [](auto& p) { p.sharpness = 9; }, false},
      {"gamma 2", 0x04, [](auto& p) { p.gamma = 2; }, false},
      {"colour table 3", 0x100, [](auto& p) { p.colorTabel = 3; }, true},
      {"colour table 4", 0x100, [](auto& p) { p.colorTabel = 4; }, false},
      {"contrast table 2", 0x200, [](auto& p) { p.contrastTabel = 2; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh resets the last error, so an accepted record must leave it at 0.
    Fresh();
    QX4PrinterParams p{};
    p.flags1 = c.flags;
    c.set(p);
    EXPECT_EQ(c.ok, ctrl->CheckPrintParams(&p));
    EXPECT_EQ(c.ok ? 0 : Error_FuncParamError, ctrl->GetLastError());
  }
  EXPECT_FALSE(ctrl->CheckPrintParams(nullptr));
  EXPECT_EQ(Error_FuncParamError, ctrl->GetLastError());
}

TEST_F(Ctrl4kParamsTest, ThePagesOfANewerSeriesPrinter) {
  QX4PrinterParams p{};
  p.flags1 = 0x01 | 0x04 | 0x10 | 0x20 | 0x40 | 0x80 | 0x400;
  p.printPixel[0] = 1844;
  p.printPixel[1] = 1240;
  p.printCount = 2;
  p.gamma = 1;  // not taken by series 12
  p.marginCut = 1;
  p.multiCutNum = 3;
  p.mirror = 1;  // not taken by series 12
  p.overCoat = 0;
  p.printMode = 2;
  // Printer 180 is series 12. The width 1844 and height 1240 become 07 34 and 04 D8. Byte 5 is
  // 0x22, the count bit plus the cut bit. Three cuts give 0x81, mode 2 gives 0x80, and the
  // over-coat of 0 gives 0x40 at byte 8.
  ASSERT_TRUE(ctrl->SendPrinterParams4k(&p, 180));
  EXPECT_EQ((std::vector<Bytes>{
                PageBlock4k(0x20, {{3, 0x0A}, {4, 0x10}, {12, 0x07}, {13, 0x34}, {14, 0x04}, {15, 0xD8}}),
                PageBlock4k(0x21, {{3, 0x80}, {5, 0x22}, {6, 0x08}, {7, 0x01}, {8, 0x40}, {27, 0x02}, {30, 0x81},
                                 {36, 0x80}, {47, 0x01}}),
                PageBlock4k(0x22),
            }),
            Sent());
}

TEST_F(Ctrl4kParamsTest, ThePagesAndSharpeningTableOfTheOldestSeries) {
  QX4PrinterParams p{};
  p.flags1 = 0x02 | 0x04 | 0x10 | 0x20 | 0x40 | 0x100 | 0x200 | 0x400;
  p.sharpness = 8;
  const Bytes table = Table(32);
  p.pSharpnessTbl = table.data();
  p.gamma = 1;
  p.multiCutNum = 2;  // series 5 sends no cuts
  p.mirror = 1;
  p.colorTabel = 2;
  p.contrastTabel = 1;
  p.printMode = 1;
  // Printer 14 is series 5. Its margin cut sets byte 47 whatever marginCut holds, and mirror adds
  // 0x02 to byte 7. Mode 1 writes 0x8000, and the image page's byte 3 of 0xF0 marks all four image
  // fields.
  ASSERT_TRUE(ctrl->SendPrinterParams4k(&p, 14));
  EXPECT_EQ((std::vector<Bytes>{
                PageBlock4k(0x20, {{3, 0x0A}, {4, 0x10}}),
                PageBlock4k(0x21, {{5, 0x02}, {6, 0x08}, {7, 0x03}, {36, 0x80}, {46, 0x10}, {47, 0x01}}),
                PageBlock4k(0x22, {{3, 0xF0}, {8, 0x08}, {9, 0x01}, {10, 0x02}, {11, 0x01}}),
                SharpnessBlock(table),
            }),
            Sent());
}

TEST_F(Ctrl4kParamsTest, CutsAndPrintModesFollowTheSeries) {
  const struct {
    const char* name;
    int16_t printerID;
    int32_t flags;
    int16_t cuts;
    int16_t printMode;
    int cutCode;  // -1: refused before anything is sent
  } cases[] = {
      {"series 6, 3 cuts", 131, 0x20, 3, 0, -1},
      {"series 12, 3 cuts", 180, 0x20, 3, 0, 0x81},
      {"series 12, 2 cuts", 180, 0x20, 2, 0, 0x01},
      {"series 9, 7 cuts", 141, 0x20, 7, 0, 0x00},
      {"series 13, 7 cuts", 181, 0x20, 7, 0, 0x85},
      {"series 9, print mode 2", 141, 0x400, 0, 2, -1},
      {"series 10, print mode 2", 170, 0x400, 0, 2, 0x00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    QX4PrinterParams p{};
    p.flags1 = c.flags;
    p.multiCutNum = c.cuts;
    p.printMode = c.printMode;
    const bool sent = ctrl->SendPrinterParams4k(&p, c.printerID);
    EXPECT_EQ(c.cutCode >= 0, sent);
    if (c.cutCode < 0) {
      EXPECT_EQ(Error_FuncParamError, ctrl->GetLastError());
      EXPECT_TRUE(Sent().empty());
    } else {
      EXPECT_EQ(c.cutCode, PageByte(0x21, 30));
    }
  }
}

TEST_F(Ctrl4kParamsTest, SeriesSevenTakesManyCutsOnlyAsTheModelItSays) {
  const Bytes valueRead = {0x1B, 'K', 0x00, 0x00};
  const struct {
    const char* name;
    Bytes reply;
    bool ok;
    int32_t error;
  } cases[] = {
      {"its own code", {0xE4, 'K', 0x00, 0x00, 0x02, 0x01, 0x88}, true, 0},  // 392
      {"another model's code", {0xE4, 'K', 0x00, 0x00, 0x02, 0x01, 0xA8}, false, Error_FuncParamError},
      {"no reply", {}, false, Error_Busy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Five cuts make series 7 read printer value 0 first. Only a matching code lets the three
    // pages follow, which makes four frames with 0x83 for five cuts; otherwise the read is the
    // only frame sent.
    Fresh(151);
    Answer({c.reply});
    QX4PrinterParams p{};
    p.flags1 = 0x20;
    p.multiCutNum = 5;
    EXPECT_EQ(c.ok, ctrl->SendPrinterParams4k(&p, 151));
    EXPECT_EQ(c.error, ctrl->GetLastError());
    const std::vector<Bytes> sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(valueRead, sent[0]);
    EXPECT_EQ(c.ok ? 4u : 1u, sent.size());
    if (c.ok) {
      EXPECT_EQ(0x83, PageByte(0x21, 30));
    }
  }
}

TEST_F(Ctrl4kParamsTest, ThePagesOfTheAInterface) {
  QXAPrinterParams setP{};
  setP.flags1 = 0x01 | 0x40 | 0x80;
  setP.printPixel[0] = 0x0102;
  setP.printPixel[1] = 0x0304;
  setP.printCount = 50;
  setP.overCoat = 0;
  setP.mirror = 1;
  QXAImageEffectParams e = NoEffects();
  e.sharpness0 = 528;
  const Bytes table = Table(38);
  e.pSharpnessTbl = table.data();
  e.gamma = 257;
  e.ColorTabel = 260;
  e.ContrastTabel = 258;
  // The over-coat of 0 overwrites byte 8 with 0x02. Sharpness 528 gives 0x30 and sends the 38-byte
  // table. Gamma 257 becomes 0x00, and 260 and 258 each give 1.
  ASSERT_TRUE(ctrl->SendPrinterParamsA(&setP, &e));
  EXPECT_EQ((std::vector<Bytes>{
                PageBlock4k(0x20, {{3, 0x0A}, {4, 0x10}, {12, 0x01}, {13, 0x02}, {14, 0x03}, {15, 0x04}}),
                PageBlock4k(0x21, {{3, 0x80}, {5, 0x20}, {7, 0x02}, {8, 0x02}, {27, 50}, {46, 0x10}}),
                PageBlock4k(0x22, {{3, 0xF0}, {8, 0x30}, {9, 0x00}, {10, 0x01}, {11, 0x01}}),
                SharpnessBlock(table),
            }),
            Sent());
}

TEST_F(Ctrl4kParamsTest, SharpnessOfTheAInterface) {
  const struct {
    int16_t sharpness0;
    int16_t lineSharpness;
    uint32_t ver;
    uint8_t byte3;
    uint8_t byte8;
  } cases[] = {
      {-1, -1, 101, 0x00, 0x00}, {5, -1, 100, 0x80, 0x20},  {512, -1, 100, 0x80, 0x20},
      {528, -1, 100, 0x80, 0x30}, {300, -1, 100, 0x80, 0x2C}, {-1, 3, 101, 0x80, 0x20},
      {-1, 3, 100, 0x00, 0x00},
  };
  for (const auto& c : cases) {
    // Each case is traced through the byte 8 mapping: 300 keeps its low byte 0x2C, and line
    // sharpness counts only from version 101.
    SCOPED_TRACE(std::to_string(c.sharpness0) + "/" + std::to_string(c.lineSharpness) + " v" + std::to_string(c.ver));
    Fresh();
    QXAPrinterParams setP{};
    QXAImageEffectParams e = NoEffects(c.ver);
    e.sharpness0 = c.sharpness0;
    e.linesharpness = c.lineSharpness;
    ASSERT_TRUE(ctrl->SendPrinterParamsA(&setP, &e));
    EXPECT_EQ(3u, Sent().size());  // no table without one
    EXPECT_EQ(c.byte3, PageByte(0x22, 3));
    EXPECT_EQ(c.byte8, PageByte(0x22, 8));
  }
}

TEST_F(Ctrl4kParamsTest, RecordsThePrinterCannotTakeAreRefusedBeforeAnythingIsSent) {
  const int16_t id = 180;
  QXAImageEffectParams e = NoEffects();
  const struct {
    const char* name;
    std::function<void(QXAPrinterParams&)> set;
    std::function<bool(CUSBPrinterCtrl4k&, const QXAPrinterParams&)> send;
  } cases[] = {
      {"51 copies", [](auto& p) { p.flags1 = 0x01; p.printCount = 51; },
       [&](auto& c, const auto& p) { return c.SendPrinterParamsA(&p, &e); }},
      {"cuts on the A pages", [](auto& p) { p.flags1 = 0x20; p.multiCut = 1; },
       [&](auto& c, const auto& p) { return c.SendPrinterParamsA(&p, &e); }},
      {"8 cuts", [](auto& p) { p.flags1 = 0x20; p.multiCut = 8; },
       [&](auto& c, const auto& p) { return c.SendPrinterParams47(&p, &e, &id); }},
      {"-1 cuts", [](auto& p) { p.flags1 = 0x20; p.multiCut = -1; },
       [&](auto& c, const auto& p) { return c.SendPrinterParams47(&p, &e, &id); }},
      {"no effect record", [](auto&) {}, [&](auto& c, const auto& p) { return c.SendPrinterParams47(&p, nullptr, &id); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    QXAPrinterParams p{};
    c.set(p);
    // Every case is refused with Error_FuncParamError, and nothing is sent.
    EXPECT_FALSE(c.send(*ctrl, p));
    EXPECT_EQ(Error_FuncParamError, ctrl->GetLastError());
  }
  Fresh();
  EXPECT_FALSE(ctrl->SendPrinterParams4k(nullptr, 180));
  EXPECT_EQ(Error_FuncParamError, ctrl->GetLastError());
  EXPECT_FALSE(ctrl->SendPrinterParams2(nullptr));
  EXPECT_EQ(Error_FuncParamError, ctrl->GetLastError());
  QXAPrinterParams p{};
  EXPECT_FALSE(ctrl->SendPrinterParams47(&p, &e, nullptr));
  // The null printer id gets the null-pointer error instead of the parameter error, since it is
  // checked first.
  EXPECT_EQ(1000, ctrl->GetLastError());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Ctrl4kParamsTest, ThePagesOfTheOlderSeriesPrintThreads) {
  const struct {
    const char* name;
    int16_t printerID;
    std::vector<std::pair<size_t, uint8_t>> page20;
  } cases[] = {
      {"series 12: matte and multi-panel", 180, {{3, 0x0A}, {4, 0x98}, {16, 0x01}, {20, 0x01}}},
      {"series 9: neither", 141, {{3, 0x0A}, {4, 0x10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    QXAPrinterParams setP{};
    setP.ver = 210;
    setP.flags1 = 0x800 | 0x20 | 0x01 | 0x10 | 0x80;
    setP.multipanel = 1;
    setP.multiCut = 7;
    setP.printCount = 3;
    setP.marginCut = 1;
    setP.overCoat = 1;
    QXAImageEffectParams e = NoEffects(103);
    e.overcoatMode = 258;
    e.printMode = 259;
    // Both series send seven cuts as 0x85. Only series 12 gets the panel bytes: 0x98 at byte 4,
    // byte 16 from mode 258 and byte 20 from the multipanel flag. The over-coat of 1 marks only
    // byte 3.
    ASSERT_TRUE(ctrl->SendPrinterParams47(&setP, &e, &c.printerID));
    Bytes page20 = PageBlock4k(0x20);
    for (const auto& [at, value] : c.page20) page20[2 + at] = value;
    EXPECT_EQ((std::vector<Bytes>{
                  page20,
                  PageBlock4k(0x21, {{3, 0x80}, {5, 0x22}, {6, 0x08}, {7, 0x01}, {27, 3}, {30, 0x85}, {36, 0x80},
                                   {47, 0x01}}),
              }),
              Sent());
  }
}

TEST_F(Ctrl4kParamsTest, MechanismSwitchesFollowTheSeries) {
  const struct {
    int16_t printerID;
    Bytes page;
  } cases[] = {
      {19, PageBlock4k(0x26, {{3, 0x20}, {10, 1}})},
      {141, PageBlock4k(0x26, {{3, 0x60}, {9, 1}, {10, 1}})},
      {180, PageBlock4k(0x26, {{3, 0x70}, {9, 1}, {10, 1}, {11, 1}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printerID);
    Fresh(c.printerID);
    const QX4PrinterParams2 p{0x07, 0, 1, 2, 3};
    // Printer 19 keeps only the job-resume byte, as series 8 does. Printer 141 keeps pre-feed and
    // resume, as series 9 does. Printer 180 keeps all three, each sent as 1 for a nonzero value.
    ASSERT_TRUE(ctrl->SendPrinterParams2(&p));
    EXPECT_EQ((std::vector<Bytes>{c.page}), Sent());
  }
}

TEST_F(Ctrl4kParamsTest, SharpnessIsSwitchedOffOnlyWhereThePrinterSharpens) {
  const struct {
    int16_t printerID;
    std::vector<Bytes> frames;
  } cases[] = {
      {14, {PageBlock4k(0x22, {{3, 0x80}})}},
      {131, {PageBlock4k(0x22, {{3, 0x80}})}},
      {19, {PageBlock4k(0x22, {{3, 0x80}, {8, 0x20}})}},
      {180, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printerID);
    Fresh(c.printerID);
    // Printers 14 and 131 get the sharpness mark alone, printer 19 also gets 0x20 at byte 8, and
    // printer 180 gets no frame.
    ASSERT_TRUE(ctrl->SetPrinerSharpnessOff());
    EXPECT_EQ(c.frames, Sent());
  }
}

TEST_F(Ctrl4kParamsTest, AShortPageWriteEndsTheParametersAtOnce) {
  family->RefuseFrame(PageBlock4k(0x21));
  QX4PrinterParams p{};
  // The size page is written first, and the refused print page is recorded as the second frame
  // before the failure stops the image page.
  EXPECT_FALSE(ctrl->SendPrinterParams4k(&p, 180));
  EXPECT_EQ(Error_Busy, ctrl->GetLastError());
  EXPECT_EQ(2u, Sent().size());  // page 0x22 never went
}

}  // namespace
}  // namespace qx::testing
