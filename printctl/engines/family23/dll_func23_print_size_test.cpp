// The print size a 23-family job is checked with by the printer: a layout image takes the size of
// its sheet.
#include <gtest/gtest.h>

#include "engines/engine_test_support.h"
#include "engines/family23/dll_func23.h"

namespace qx::testing {
namespace {

using printctl::CDllFunc23;
using printctl::LayoutRow;

// Packs the width into the low 16 bits and the height into the high 16, as the engine's own size
// code does for these positive sizes, so Size(1864, 2422) is 1864 | 2422 << 16.
constexpr uint32_t Size(int width, int height) {
  return static_cast<uint32_t>(width) | static_cast<uint32_t>(height) << 16;
}


// An engine whose layout table holds the one row given.
class OneRowEngine : public CDllFunc23 {
 public:
  explicit OneRowEngine(const LayoutRow& row) : row_(row) {}
  // Answers only a layout part (flag 0x20) whose cut code and image size both match the row; any
  // other params get no row and keep their own size.
  const LayoutRow* GetLayoutInfo(const QXAPrinterParams* params) override {
    const bool asks = (params->flags1 & 0x20) != 0 && params->multiCut == row_.layoutCode &&
                      params->printPixel[0] == row_.imageSize[0] && params->printPixel[1] == row_.imageSize[1];
    // The pointer is to the member, so it stays valid only while this engine lives.
    return asks ? &row_ : nullptr;
  }

 private:
  LayoutRow row_;
};

// Version-100 params with the layout flag and cut code set as each case needs.
QXAPrinterParams Print(int16_t width, int16_t height, uint32_t flags1, int16_t multiCut) {
  QXAPrinterParams params = PrinterParams(100, width, height);
  params.flags1 = flags1;
  params.multiCut = multiCut;
  return params;
}

// Only the 0x20 bit counts, so 0x21 still gives the two-up header size. Dropping the flag, cutting
// twice or using a shorter sheet keeps the image's own size.
TEST(Engine23PrintSizeTest, AFullSheetCutOnceInALayoutIsCheckedAsTheTwoUpHeaderSize) {
  CDllFunc23 engine;
  uint32_t out = 0;
  struct Case {
    QXAPrinterParams params;
    uint32_t size;
  } cases[] = {
      {Print(1864, 2730, 0x20, 1), Size(1864, 2422)},
      {Print(1864, 2730, 0x21, 1), Size(1864, 2422)},
      {Print(1864, 2730, 0, 1), Size(1864, 2730)},
      {Print(1864, 2730, 0x20, 2), Size(1864, 2730)},
      {Print(1864, 1228, 0x20, 1), Size(1864, 1228)},
  };
  for (const Case& c : cases) {
    // The call hands back the same pointer it filled, besides writing the code.
    EXPECT_EQ(engine.GetPrintSizeCode(&out, &c.params), &out);
    EXPECT_EQ(out, c.size) << c.params.flags1 << " " << c.params.multiCut << " " << c.params.printPixel[1];
  }
}

TEST(Engine23PrintSizeTest, ALayoutImageIsCheckedWithTheSizeOfItsSheet) {
  const LayoutRow twoUp{{1864, 2730}, {1864, 1228}, 2, 0, 'A', 1, {1266, 0}, 1};
  const LayoutRow threeUp{{1864, 2730}, {1864, 922}, 3, 0, 'B', 3, {1796, 898, 0}, 0};
  const LayoutRow halfSheet{{1864, 1228}, {1864, 626}, 2, 0, 'A', 5, {602, 0}, 0};
  struct Case {
    const LayoutRow* row;
    QXAPrinterParams params;
    uint32_t size;
  } cases[] = {
      {&twoUp, Print(1864, 1228, 0x20, 'A'), Size(1864, 2422)},  // header code 1 on the full sheet
      {&threeUp, Print(1864, 922, 0x20, 'B'), Size(1864, 2730)},
      {&halfSheet, Print(1864, 626, 0x20, 'A'), Size(1864, 1228)},
      {&twoUp, Print(1864, 1228, 0, 'A'), Size(1864, 1228)},      // not part of a layout
      {&twoUp, Print(1864, 1000, 0x20, 'A'), Size(1864, 1000)},   // no row of that size
  };
  for (const Case& c : cases) {
    // A fresh engine per case, so its table holds only this case's row.
    OneRowEngine engine(*c.row);
    uint32_t out = 0;
    engine.GetPrintSizeCode(&out, &c.params);
    EXPECT_EQ(out, c.size) << c.params.printPixel[1];
  }
}

// Needs no stub, because the built-in table already places a 1864 by 1228 'A' image on a sheet
// checked as 1864 by 2422.
TEST(Engine23PrintSizeTest, TheEnginesOwnLayoutTableGivesTheSheetSize) {
  CDllFunc23 engine;
  const QXAPrinterParams image = Print(1864, 1228, 0x20, 'A');
  ASSERT_NE(engine.GetLayoutInfo(&image), nullptr);
  uint32_t out = 0;
  engine.GetPrintSizeCode(&out, &image);
  EXPECT_EQ(out, Size(1864, 2422));
}

}  // namespace
}  // namespace qx::testing
