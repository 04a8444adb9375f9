// The second build's 4k command set against a scripted printer on pipes 0/1: the frames in which it
// differs from the full build's, byte for byte, with its own printer ids and series.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "link/series4k/usb_printer_ctrl4k.h"
#include "link/series4k/usb_printer_ctrl4k_test_fixture.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinterCtrl4k;

// Whether a call that `Probe` makes compiles on the second build's controller.
template <class Probe>
constexpr bool kSecondCtrl4kHas = std::is_invocable_v<Probe, CUSBPrinterCtrl4k&>;

// The operations the second build's printers do not have are not in its class, and the two whose
// shape differs take the second build's arguments only.
static_assert(!kSecondCtrl4kHas<decltype([](auto& c) -> decltype(c.PrintJobCancel(), void()) {})>);
// Each probe is a generic lambda whose return type names the call, so a missing member makes it
// not invocable instead of stopping the build; each negative assert holds only while that member
// stays absent.
static_assert(!kSecondCtrl4kHas<decltype([](auto& c) -> decltype(c.SetPrinerSharpnessOff(), void()) {})>);
static_assert(!kSecondCtrl4kHas<decltype([](auto& c) -> decltype(c.SetContrastTable(nullptr), void()) {})>);
static_assert(!kSecondCtrl4kHas<decltype([](auto& c) -> decltype(c.GetContrastTable(nullptr), void()) {})>);
static_assert(!kSecondCtrl4kHas<decltype([](auto& c) -> decltype(c.SetPrinterNumber(nullptr), void()) {})>);
static_assert(!kSecondCtrl4kHas<decltype([](auto& c) -> decltype(c.GetPrinterNumber(nullptr), void()) {})>);
static_assert(!kSecondCtrl4kHas<decltype([](auto& c) -> decltype(c.SendPrintCommandEx('U', 0, nullptr), void()) {})>);
static_assert(!kSecondCtrl4kHas<decltype([](auto& c) -> decltype(c.PrintOutSorterMode(1, 0), void()) {})>);
static_assert(!kSecondCtrl4kHas<decltype([](auto& c) -> decltype(c.GetTotalPrintCount(nullptr), void()) {})>);
static_assert(!kSecondCtrl4kHas<decltype([](auto& c) -> decltype(c.WaitForMemory(0, 0), void()) {})>);
static_assert(!kSecondCtrl4kHas<decltype([](auto& c) -> decltype(c.PrintOutAndWait(0, 0), void()) {})>);
// The no-argument matte print-out and the char form of SendPrintCommand must not compile, while
// the int16_t and const char* forms below must.
static_assert(!kSecondCtrl4kHas<decltype([](auto& c) -> decltype(c.PrintOutMatteOP(), void()) {})>);
static_assert(!kSecondCtrl4kHas<decltype([](auto& c) -> decltype(c.SendPrintCommand('Z'), void()) {})>);
static_assert(kSecondCtrl4kHas<decltype([](auto& c) -> decltype(c.PrintOutMatteOP(int16_t{26}), void()) {})>);
static_assert(kSecondCtrl4kHas<decltype([](auto& c) -> decltype(c.SendPrintCommand("Z"), void()) {})>);
// GetTotalPrintCount2 must be present, while GetTotalPrintCount is asserted absent above.
static_assert(kSecondCtrl4kHas<decltype([](auto& c) -> decltype(c.GetTotalPrintCount2(nullptr), void()) {})>);

QXAImageEffectParams Second4kEffects(uint32_t ver, int16_t overcoatMode) {
  QXAImageEffectParams e{};
  e.ver = ver;
  // Every table, sharpness, gamma and print-mode field is -1 in every case, so the expected page
  // 0x20 varies only with the version and the over-coat mode.
  e.ColorTabel = e.DLLColorTabel = e.ContrastTabel = e.sharpness0 = e.sharpness1 = e.gamma = e.printMode = -1;
  e.linesharpness = -1;
  e.overcoatMode = overcoatMode;
  return e;
}

class Second4kCtrlTest : public Printer4kCtrlTest {
 protected:
  // Page `name` among the frames sent; empty when none was.
  Bytes SentPage(uint8_t name) const {
    // A page frame is recognised as 50 bytes with 'W' at index 1 and the page's name at index 2;
    // the first match is returned.
    for (const Bytes& frame : Sent()) {
      if (frame.size() == 50 && frame[1] == 'W' && frame[2] == name) return frame;
    }
    return {};
  }
};

// Each id sends one frame, 1B 50, its letter, 00; ids 22 and 26 share 'L', and ids outside the
// table, 25 included, send letter 0 and still succeed.
TEST_F(Second4kCtrlTest, PrintOutSendsTheLetterOfTheSecondBuildsPrinter) {
  const struct {
    int16_t printerID;
    uint8_t letter;
  } cases[] = {
      {14, 'M'}, {15, 'A'}, {16, 'W'}, {17, 'F'}, {18, 'G'}, {19, 'Q'}, {20, 'H'}, {22, 'L'}, {26, 'L'},
      // Printers of the full build's numbering, and model 16, have no letter here.
      {131, 0x00}, {180, 0x00}, {25, 0x00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printerID);
    Fresh(c.printerID);
    EXPECT_TRUE(ctrl->PrintOut_4k(c.printerID));
    // Fresh is called for every case, and Sent() is expected to hold only this case's single
    // frame.
    EXPECT_EQ((std::vector<Bytes>{{0x1B, 0x50, c.letter, 0x00}}), Sent());
  }
}

// PrintOutMatteOP sends 'V' (0x56) only for printer 26 and letter 0 for any other;
// SendPrintCommand sends the character it points to ('Z', 0x5A), and a null pointer sends nothing
// and sets Error_FuncParamError.
TEST_F(Second4kCtrlTest, MattePrintOutAndPrintCommandFollowTheirArguments) {
  const char letter = 'Z';
  const struct {
    const char* name;
    bool (*call)(CUSBPrinterCtrl4k&, const char*);
    const char* argument;
    bool ok;
    std::vector<Bytes> frames;
    int32_t error;
  } cases[] = {
      {"matte print-out of printer 26", [](CUSBPrinterCtrl4k& c, const char*) { return c.PrintOutMatteOP(26); },
       nullptr, true, {{0x1B, 0x50, 0x56, 0x00}}, 0},
      {"matte print-out of another printer", [](CUSBPrinterCtrl4k& c, const char*) { return c.PrintOutMatteOP(22); },
       nullptr, true, {{0x1B, 0x50, 0x00, 0x00}}, 0},
      {"a command character", [](CUSBPrinterCtrl4k& c, const char* a) { return c.SendPrintCommand(a); }, &letter,
       true, {{0x1B, 0x50, 0x5A, 0x00}}, 0},
      {"no command character", [](CUSBPrinterCtrl4k& c, const char* a) { return c.SendPrintCommand(a); }, nullptr,
       false, {}, Error_FuncParamError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(26);
    EXPECT_EQ(c.ok, c.call(*ctrl, c.argument));
    // Error 0 is expected after every success, so a successful call must leave no error behind.
    EXPECT_EQ(c.error, ctrl->GetLastError());
    EXPECT_EQ(c.frames, Sent());
  }
}

// Page 0x20 of the older print threads' parameters: the over-coat announced only with a given mode,
// the multipanel from version 101, and both only for series 13 (printer 26).
TEST_F(Second4kCtrlTest, OverCoatAndMultipanelExtrasOfTheSizePage) {
  // Byte 4 starts at 0x10. A matte over-coat (258) on an effect record of version 103 or later
  // adds 0x80 and sets 0x01 at 16, while 257 adds only 0x80. flags1 0x800 on a params record of
  // version 101 or later adds 0x08, with 0x01 at 20 only when multipanel is non-zero. "both" gives
  // 0x10 + 0x80 + 0x08 = 0x98. Printers 22 and 25 get none of these.
  const struct {
    const char* name;
    int16_t printerID;
    uint32_t effectVer;
    int16_t overcoatMode;
    uint32_t paramsVer;
    uint32_t flags1;
    int16_t multipanel;
    std::vector<std::pair<size_t, uint8_t>> page20;
  } cases[] = {
      {"no over-coat mode", 26, 103, -1, 100, 0, 0, {{3, 0x0A}, {4, 0x10}}},
      {"a matte over-coat", 26, 103, 258, 100, 0, 0, {{3, 0x0A}, {4, 0x90}, {16, 0x01}}},
      {"another over-coat", 26, 103, 257, 100, 0, 0, {{3, 0x0A}, {4, 0x90}}},
      {"a record before version 103", 26, 102, 258, 100, 0, 0, {{3, 0x0A}, {4, 0x10}}},
      {"a multipanel print", 26, 100, -1, 101, 0x800, 1, {{3, 0x0A}, {4, 0x18}, {20, 0x01}}},
      {"a multipanel page without panels", 26, 100, -1, 101, 0x800, 0, {{3, 0x0A}, {4, 0x18}}},
      {"a record before version 101", 26, 100, -1, 100, 0x800, 1, {{3, 0x0A}, {4, 0x10}}},
      {"both", 26, 104, 258, 210, 0x800, 1, {{3, 0x0A}, {4, 0x98}, {16, 0x01}, {20, 0x01}}},
      {"series 10", 22, 104, 258, 210, 0x800, 1, {{3, 0x0A}, {4, 0x10}}},
      {"model 16's series 12", 25, 104, 258, 210, 0x800, 1, {{3, 0x0A}, {4, 0x10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.printerID);
    QXAPrinterParams setP{};
    setP.ver = c.paramsVer;
    setP.flags1 = c.flags1;
    setP.multipanel = c.multipanel;
    setP.printPixel[0] = 1868;
    setP.printPixel[1] = 722;
    const QXAImageEffectParams e = Second4kEffects(c.effectVer, c.overcoatMode);
    ASSERT_TRUE(ctrl->SendPrinterParams47(&setP, &e, &c.printerID)) << ctrl->GetLastError();
    // The size is written high byte first: 1868 = 0x074C at 12-13 and 722 = 0x02D2 at 14-15.
    // Offsets are counted from index 2 of the frame, where SentPage finds the page's name.
    Bytes page20 = PageBlock4k(0x20, {{12, 0x07}, {13, 0x4C}, {14, 0x02}, {15, 0xD2}});
    for (const auto& [at, value] : c.page20) page20[2 + at] = value;
    // Every case expects exactly two frames: page 0x20, then an unchanged page 0x21.
    EXPECT_EQ((std::vector<Bytes>{page20, PageBlock4k(0x21)}), Sent());
  }
}

// Series 12 is no printer of the 4k series here: the rules of the newer printers are series 10's and
// 13's alone.
TEST_F(Second4kCtrlTest, TheNewerPrintersRulesAreSeriesTenAndThirteens) {
  // Seven cuts (flags1 0x20) on series 10 and 13 set 0x02 at 5, 0x01 at 7 and 0x01 at 47, plus
  // 0x85 at 30 only on series 13. Series 12 (printer 25) refuses five cuts and print mode 2,
  // sending nothing. It takes the mirror bit, whose mark series 13 leaves out of page 0x21.
  const struct {
    const char* name;
    int16_t printerID;
    int32_t flags1;
    int16_t cuts;
    int16_t printMode;
    int16_t mirror;
    bool ok;
    std::vector<std::pair<size_t, uint8_t>> page21;
  } cases[] = {
      {"seven cuts on series 13", 26, 0x20, 7, 0, 0, true, {{5, 0x02}, {7, 0x01}, {30, 0x85}, {47, 0x01}}},
      {"seven cuts on series 10", 22, 0x20, 7, 0, 0, true, {{5, 0x02}, {7, 0x01}, {47, 0x01}}},
      {"print mode 2 on series 13", 26, 0x400, 0, 2, 0, true, {{6, 0x08}, {36, 0x80}}},
      {"many cuts on series 12", 25, 0x20, 5, 0, 0, false, {}},
      {"print mode 2 on series 12", 25, 0x400, 0, 2, 0, false, {}},
      // The mirror is the older printers' bit, which series 12 takes here.
      {"mirror on series 12", 25, 0x40, 0, 0, 1, true, {{7, 0x02}, {46, 0x10}}},
      {"mirror on series 13", 26, 0x40, 0, 0, 1, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.printerID);
    QX4PrinterParams p{};
    p.flags1 = c.flags1;
    p.multiCutNum = c.cuts;
    p.printMode = c.printMode;
    p.mirror = c.mirror;
    EXPECT_EQ(c.ok, ctrl->SendPrinterParams4k(&p, c.printerID));
    if (!c.ok) {
      EXPECT_EQ(Error_FuncParamError, ctrl->GetLastError());
      EXPECT_TRUE(Sent().empty());
      continue;
    }
    // Accepted cases compare only page 0x21 against a default page with the listed bytes changed;
    // when that page was not sent, SentPage returns empty and the comparison fails.
    Bytes page21 = PageBlock4k(0x21);
    for (const auto& [at, value] : c.page21) page21[2 + at] = value;
    EXPECT_EQ(page21, SentPage(0x21));
  }
}

TEST_F(Second4kCtrlTest, SeriesSevenChecksTheCodesOfItsOwnModels) {
  const auto codeReply = [](uint16_t code) {
    // The reply echoes 'K' and the queried value, then 00 02 and the code high byte first, so 396
    // gives 01 8C.
    return Bytes{0xE4, 'K', 0x00, 0x00, 0x02, static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
  };
  const struct {
    int16_t printerID;
    uint16_t code;
    bool ok;
  } cases[] = {{17, 396, true}, {18, 404, true}, {17, 404, false}, {18, 396, false}, {17, 392, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.printerID) + " answering " + std::to_string(c.code));
    Fresh(c.printerID);
    Answer({codeReply(c.code)});
    QX4PrinterParams p{};
    p.flags1 = 0x20;
    p.multiCutNum = 5;
    EXPECT_EQ(c.ok, ctrl->SendPrinterParams4k(&p, c.printerID));
    const std::vector<Bytes> sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ((Bytes{0x1B, 'K', 0x00, 0x00}), sent[0]);
    // A matching code (396 for 17, 404 for 18) leads to three more frames, four in all; a code of
    // the other model or an unknown one stops after the query.
    EXPECT_EQ(c.ok ? 4u : 1u, sent.size());
    if (!c.ok) {
      EXPECT_EQ(Error_FuncParamError, ctrl->GetLastError());
    }
  }
}

TEST_F(Second4kCtrlTest, TheKindCodeIsReadAsPrinterValue0x7FInAccessMode3) {
  Fresh(17);
  // The first and third replies are empty; the second answers the 0x7F query, and its bytes 0x12
  // 0x5F are read high byte first as 0x125F.
  Answer({{}, {0xE4, 'K', 0x7F, 0x00, 0x02, 0x12, 0x5F}, {}});
  int16_t code = 0;
  ASSERT_TRUE(ctrl->GetPrinterKindCode(&code)) << ctrl->GetLastError();
  EXPECT_EQ(0x125F, code);
  // The query is framed by 1B 'S' 96 69 before it and 1B 'S' 00 00 after it, exactly three frames
  // in this order.
  EXPECT_EQ((std::vector<Bytes>{{0x1B, 'S', 0x96, 0x69}, {0x1B, 'K', 0x7F, 0x00}, {0x1B, 'S', 0x00, 0x00}}), Sent());
}

}  // namespace
}  // namespace qx::testing
