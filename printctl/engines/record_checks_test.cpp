#include "engines/record_checks.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>

#include "engines/engine_test_support.h"

namespace qx::testing {
namespace {

using printctl::CheckQXAImageEffectParams;
using printctl::CheckQXAPrinterParams;
using printctl::CheckQXDBandImageParams;

TEST(CheckQXAPrinterParams, AcceptsAndRefusesByVersionSizeCountAndSorterFlag) {
  struct Case {
    const char* name;
    uint32_t ver;
    uint32_t flags1;
    int16_t width, height;
    uint16_t printCount;
    int16_t reserved2;
    int16_t printerID;
    bool valid;
  };
  const Case cases[] = {
      {"good", 100, 0, 1200, 1800, 1, 0, 31, true},
      {"version 99", 99, 0, 1200, 1800, 1, 0, 31, false},
      {"zero size", 100, 0, 0, 0, 1, 0, 31, true},
      {"negative width", 100, 0, -2, 1800, 1, 0, 31, false},
      {"negative height", 100, 0, 1200, -2, 1, 0, 31, false},
      {"odd width", 100, 0, 1201, 1800, 1, 0, 31, false},
      {"odd height", 100, 0, 1200, 1801, 1, 0, 31, false},
      {"odd width, printer 45", 100, 0, 1201, 1800, 1, 0, 45, true},
      {"odd width, printer 50", 100, 0, 1201, 1801, 1, 0, 50, true},
      {"limited count 680", 100, 1, 1200, 1800, 680, 0, 31, true},
      {"limited count 0xFFFF", 100, 1, 1200, 1800, 0xFFFF, 0, 31, true},
      {"limited count 681", 100, 1, 1200, 1800, 681, 0, 31, false},
      {"limited count 0xFFFE", 100, 0x21, 1200, 1800, 0xFFFE, 0, 31, false},
      {"unlimited count 681", 100, 0x20, 1200, 1800, 681, 0, 31, true},
      {"sorter flag 5 before version 200", 150, 0, 1200, 1800, 1, 5, 31, true},
      {"sorter flag 5 from version 200", 200, 0, 1200, 1800, 1, 5, 31, false},
      {"sorter flag 1 from version 200", 214, 0, 1200, 1800, 1, 1, 31, true},
      {"sorter flag -1 from version 200", 200, 0, 1200, 1800, 1, -1, 31, false},
  };
  for (const Case& c : cases) {
    QXAPrinterParams p = PrinterParams(c.ver, c.width, c.height);
    p.flags1 = c.flags1;
    p.printCount = c.printCount;
    p.reserved2 = c.reserved2;
    EXPECT_EQ(c.valid, CheckQXAPrinterParams(&p, c.printerID)) << c.name;
  }
  EXPECT_FALSE(CheckQXAPrinterParams(nullptr, 31));
}

TEST(CheckQXAImageEffectParams, EachSelectionIsHeldToItsRange) {
  struct Case {
    const char* name;
    uint32_t ver;
    int16_t QXAImageEffectParams::*field;
    int16_t value;
    bool valid;
  };
  using E = QXAImageEffectParams;
  const Case cases[] = {
      {"ColorTabel 257", 100, &E::ColorTabel, 257, true},
      {"ColorTabel 260", 100, &E::ColorTabel, 260, true},
      {"ColorTabel 256", 100, &E::ColorTabel, 256, false},
      {"ColorTabel 261", 100, &E::ColorTabel, 261, false},
      {"DLLColorTabel 0", 100, &E::DLLColorTabel, 0, true},
      {"DLLColorTabel 2", 100, &E::DLLColorTabel, 2, true},
      {"DLLColorTabel 3", 100, &E::DLLColorTabel, 3, false},
      {"DLLColorTabel -2", 100, &E::DLLColorTabel, -2, false},
      {"ContrastTabel 258", 100, &E::ContrastTabel, 258, true},
      {"ContrastTabel 259", 100, &E::ContrastTabel, 259, false},
      {"ContrastTabel 0", 100, &E::ContrastTabel, 0, false},
      {"sharpness0 0", 100, &E::sharpness0, 0, true},
      {"sharpness0 9", 100, &E::sharpness0, 9, true},
      {"sharpness0 10", 100, &E::sharpness0, 10, false},
      {"sharpness0 255", 100, &E::sharpness0, 255, false},
      {"sharpness0 256", 100, &E::sharpness0, 256, true},
      {"sharpness0 261", 100, &E::sharpness0, 261, true},
      {"sharpness0 262", 100, &E::sharpness0, 262, false},
      {"sharpness0 506", 100, &E::sharpness0, 506, false},
      {"sharpness0 507", 100, &E::sharpness0, 507, true},
      {"sharpness0 512", 100, &E::sharpness0, 512, true},
      {"sharpness0 513", 100, &E::sharpness0, 513, false},
      {"sharpness0 528", 100, &E::sharpness0, 528, true},
      {"sharpness0 -2", 100, &E::sharpness0, -2, false},
      {"sharpness1 5", 100, &E::sharpness1, 5, true},
      {"sharpness1 6", 100, &E::sharpness1, 6, false},
      {"sharpness1 -2", 100, &E::sharpness1, -2, false},
      {"gamma 257", 100, &E::gamma, 257, true},
      {"gamma 260", 100, &E::gamma, 260, true},
      {"gamma 256", 100, &E::gamma, 256, false},
      {"gamma 261 at version 101", 101, &E::gamma, 261, false},
      {"gamma 261 at version 102", 102, &E::gamma, 261, true},
      {"gamma 262 at version 106", 106, &E::gamma, 262, false},
      {"printMode 256", 100, &E::printMode, 256, true},
      {"printMode 263", 100, &E::printMode, 263, true},
      {"printMode 264", 100, &E::printMode, 264, false},
      {"printMode 0", 100, &E::printMode, 0, false},
      {"linesharpness 7 at version 100 (not read)", 100, &E::linesharpness, 7, true},
      {"linesharpness 7 at version 101", 101, &E::linesharpness, 7, false},
      {"linesharpness 6 at version 101", 101, &E::linesharpness, 6, true},
      {"linesharpness -2 at version 105", 105, &E::linesharpness, -2, false},
  };
  for (const Case& c : cases) {
    QXAImageEffectParams e = DefaultEffect(c.ver);
    e.*c.field = c.value;
    EXPECT_EQ(c.valid, CheckQXAImageEffectParams(&e)) << c.name;
  }
  QXAImageEffectParams old = DefaultEffect(99);
  EXPECT_FALSE(CheckQXAImageEffectParams(&old));
  EXPECT_FALSE(CheckQXAImageEffectParams(nullptr));
}

// A caller's record of an older version may end where that version's fields end; nothing past them is
// read (the sanitizer build sees a read past the block).
TEST(RecordChecks, ReadOnlyTheFieldsOfTheRecordsVersion) {
  QXAPrinterParams p = PrinterParams(150, 1200, 1800);
  auto shortParams = ExactCopy(&p, offsetof(QXAPrinterParams, text1));
  EXPECT_TRUE(CheckQXAPrinterParams(reinterpret_cast<const QXAPrinterParams*>(shortParams.get()), 31));

  QXAImageEffectParams e = DefaultEffect(100);
  auto shortEffect = ExactCopy(&e, offsetof(QXAImageEffectParams, linesharpness));
  EXPECT_TRUE(CheckQXAImageEffectParams(reinterpret_cast<const QXAImageEffectParams*>(shortEffect.get())));
}

TEST(CheckQXDBandImageParams, RefusesBandsWhosePixelsCannotBeWalked) {
  uint8_t pixels[64] = {};
  struct Case {
    const char* name;
    uint8_t* base;
    int32_t rowBytes;
    QXRect bounds;
    bool valid;
  };
  constexpr bool k64Bit = sizeof(void*) == 8;
  const Case cases[] = {
      {"bottom-up", pixels, 12, {0, 0, 4, 5}, true},
      {"top-down", pixels, -12, {0, 0, 4, 5}, true},
      {"offset bounds", pixels, 12, {10, 20, 14, 25}, true},
      {"padded rows", pixels, 16, {0, 0, 4, 3}, true},
      {"no pixels", nullptr, 12, {0, 0, 4, 5}, false},
      {"zero stride", pixels, 0, {0, 0, 4, 5}, false},
      {"no width", pixels, 12, {4, 0, 4, 5}, false},
      {"no height", pixels, 12, {0, 5, 4, 5}, false},
      {"right left of left", pixels, 12, {4, 0, 0, 5}, false},
      {"bottom above top", pixels, 12, {0, 5, 4, 0}, false},
      // A stride shorter than a row of 24-bit pixels.
      {"stride one byte short", pixels, 11, {0, 0, 4, 5}, false},
      {"negative stride one byte short", pixels, -11, {0, 0, 4, 5}, false},
      {"stride of 8-bit pixels", pixels, 4, {0, 0, 4, 5}, false},
      // Sizes whose 32-bit products or differences would wrap.
      {"3 x width wraps to 2", pixels, 4, {0, 0, 0x55555556, 1}, false},
      {"width wraps", pixels, INT32_MAX, {INT32_MIN, 0, INT32_MAX, 1}, false},
      {"height wraps", pixels, 12, {0, INT32_MIN, 4, INT32_MAX}, false},
      {"stride INT32_MIN", pixels, INT32_MIN, {0, 0, 4, 2}, k64Bit},
      {"block of 4 GiB", pixels, 0x10000, {0, 0, 4, 0x10000}, k64Bit},
      {"block of 2^62 bytes", pixels, INT32_MAX, {0, 0, 4, INT32_MAX}, k64Bit},
  };
  for (const Case& c : cases) {
    const QXDBandImageParams band{c.base, c.rowBytes, c.bounds};
    EXPECT_EQ(c.valid, CheckQXDBandImageParams(&band)) << c.name;
  }
  EXPECT_FALSE(CheckQXDBandImageParams(nullptr));
}

}  // namespace
}  // namespace qx::testing
