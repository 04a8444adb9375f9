// Model 16's print settings in the second build: only the multi-cut code, the one of the print's size
// in this build's table, whatever the record's multiCut says; no over-coat.
#include <gtest/gtest.h>

#include "link/model16/usb_printer16.h"
#include "link/second/usb_printer16_sim_test_fixture.h"
#include "link/usb_printer_ctrl_base_mtx.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinter16;
using printctl::CUSBPrinterCtrlBaseMtx;

TEST(Printer16MultiCutBySize, TheCodeIsTheOneOfThePrintsSizeInThisBuildsTable) {
  struct Case {
    int16_t width, height;
    int32_t fine;
    int16_t code;
  };
  const Case cases[] = {
      {2448, 1868, 0, 10}, {2448, 1836, 0, 0},  {2448, 3672, 1, 10}, {2448, 2436, 0, 11}, {2448, 4872, 1, 11},
      {2448, 3544, 0, 21}, {2448, 7088, 1, 21}, {2448, 1236, 0, 8},  {2448, 2472, 1, 8},  {2448, 2472, 0, 0},
      // Sizes of the full build's layout sheets are not in this build's table.
      {2448, 2502, 0, 0},  {2448, 3768, 0, 0},  {2448, 1236, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " fine " << c.fine);
    const int16_t size[2] = {c.width, c.height};
    EXPECT_EQ(c.code, printctl::GetMultiCutCodeBySize(size, &c.fine));
  }
}

using Printer16MultiCutParamsTest = Printer16SimTest;

TEST_F(Printer16MultiCutParamsTest, OnlyTheMultiCutCodeOfTheSizeIsSent) {
  struct Case {
    const char* name;
    int16_t height;
    int16_t printMode;
    int16_t multiCut;  // the record's, never looked at
    int32_t code;
  };
  const Case cases[] = {
      {"standard 1868", 1868, -1, 0, 10},
      {"fine 3672", 3672, 258, 0, 10},
      {"a record's multiCut of a layout", 1868, -1, 3813, 10},
      {"a size of no code", 1836, -1, 3806, 0},
  };
  const QXDIDinfo record = AddPrinter16();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CUSBPrinterCtrlBaseMtx port(record.usbNo);
    ASSERT_TRUE(OpenPort16(port));
    CUSBPrinter16 printer;
    QXAPrinterParams params{};
    params.ver = 103;
    params.printPixel[0] = kWidth16;
    params.printPixel[1] = c.height;
    params.multiCut = c.multiCut;
    QXAImageEffectParams effect{};
    effect.ver = 103;
    effect.printMode = c.printMode;
    effect.overcoatMode = 259;
    EXPECT_TRUE(printer.SendPrinterParams(&port, &params, &effect));
    port.ClosePort();
    EXPECT_EQ(c.code, family16->state().multiCut.value_or(-1));
    // No over-coat setting, even for an effect record that asks for one.
    EXPECT_FALSE(family16->state().overcoat.has_value());
  }
}

}  // namespace
}  // namespace qx::testing
