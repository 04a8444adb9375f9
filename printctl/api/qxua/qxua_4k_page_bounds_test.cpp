// QXUASendImage on the 12-bit 4k printers with pages they cannot print: refused as a bad argument
// before a page of that size is made; the largest page's edges are still taken.
#include <gtest/gtest.h>

#include "api/series4/qxu4_print_test_fixture.h"

namespace qx::testing {
namespace {

class QxuaSendImagePageBoundsTest : public Qxu4PrintTest {};

TEST_F(QxuaSendImagePageBoundsTest, APageBeyondThePrintersLargestIsRefused) {
  struct Case {
    const char* name;
    int16_t model;
    int16_t width, height;
    int32_t result;
  };
  const Case cases[] = {
      {"series 10, absurd", 170, 32766, 32766, Error_FuncParamError},
      {"series 12, absurd", 180, 32766, 32766, Error_FuncParamError},
      {"series 12, one wider", 180, 1870, 20, Error_FuncParamError},
      {"series 10, one row longer", 170, 20, 5450, Error_FuncParamError},
      {"series 12, the largest width", 180, 1868, 8, Error_NoError},
      {"series 10, the largest length", 170, 8, 5448, Error_NoError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Printer p = Add(c.model, c.name + 0);
    QXAPrinterParams setP{};
    setP.ver = 210;
    setP.printPixel[0] = c.width;
    setP.printPixel[1] = c.height;
    TestBand band(8, 8);
    ClearLog();
    EXPECT_EQ(c.result, QXUASendImage(&band.band, &setP, nullptr, &p.id));
    const sim::Print4kRecord record = p.sim->printRecord();
    EXPECT_TRUE(record.refusals.empty());
    if (c.result != Error_NoError) {
      char line[96];
      std::snprintf(line, sizeof line, "QXUASendImage Error : CheckParam NG [printPixel:(%d,%d)]\r\n", c.width,
                    c.height);
      EXPECT_TRUE(HasLine(LogMessages(), line)) << line;
      EXPECT_EQ(0u, record.receivedPrints);
    }
    simulator().RemoveDevice(p.serial);
  }
}

}  // namespace
}  // namespace qx::testing
