// QXUASendImagePrint with pages the printer cannot print, on the roads that put the band on a page
// of its own: the older series' canvas and model 16's engine. Each is refused as a bad argument
// before a page of that size is made, leaves nothing registered and calls nothing back.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "api/legacy_print/legacy_print_test_fixture.h"
#include "engines/model16/dll_func16.h"
#include "link/qxddat_section.h"
#include "sim/model16/family16.h"

namespace qx::testing {
namespace {

class SendImagePrintPageBoundsTest : public LegacyPrintTest {
 protected:
  QXDIDinfo Printer16() {
    auto family = std::make_shared<sim::Family16>(sim::Printer16State{});
    sim::DeviceSpec spec;
    spec.serial = "PB0016";
    spec.functions.push_back(sim::MakeFunctionSpec16(family));
    EXPECT_TRUE(simulator().AddDevice(std::move(spec)));
    for (const QXDIDinfo& record : Search().records) {
      if (record.printerID == printctl::CDllFunc16::kPrinterID) return record;
    }
    ADD_FAILURE() << "model 16 not listed";
    return {};
  }
};

TEST_F(SendImagePrintPageBoundsTest, APageBeyondThePrintersLargestIsRefused) {
  const QXDIDinfo series10 = Printer("PB0170", 0x0170, 170);
  const QXDIDinfo series12 = Printer("PB0180", 0x0180, 180);
  const QXDIDinfo model16 = Printer16();
  const std::string older = "[T]SendImagePrintA Error : CheckParam NG [printPixel:";
  const std::string engine16 = "[T]SendImagePrintA(CDllFunc16) Error : CheckParam NG [pBandImage:";
  struct Case {
    const char* what;
    const QXDIDinfo* printer;
    int16_t width, height;
    const std::string* line;
  };
  const Case cases[] = {
      {"series 10, absurd", &series10, 32766, 32766, &older},
      {"series 12, absurd", &series12, 32766, 32766, &older},
      {"series 12, one wider than the panel page", &series12, 1870, 20, &older},
      {"series 12, one row longer than the panel page", &series12, 20, 5450, &older},
      {"model 16, absurd", &model16, 32766, 32766, &engine16},
      {"model 16, wider than its sheets", &model16, 2450, 20, &engine16},
      {"model 16, longer than its sheets", &model16, 20, 7538, &engine16},
  };
  CallerBand image(8, 8, 8 * 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearLog();
    const QXAPrinterParams setP = PrinterParams(210, c.width, c.height);
    EXPECT_EQ(Error_FuncParamError, Print(setP, image.band, nullptr, 1, *c.printer));
    bool logged = false;
    for (const std::string& line : LogMessages()) logged = logged || line.rfind(*c.line, 0) == 0;
    EXPECT_TRUE(logged) << *c.line;
    EXPECT_EQ(0u, printctl::g_printDataList.GetCount());
  }
  ExpectNothingRegistered(series10.usbNo);
  ExpectNothingRegistered(series12.usbNo);
  EXPECT_EQ(0, printctl::GetQxddat()->PrintJobTable[model16.usbNo].registered);
  EXPECT_TRUE(Completions::Jobs().empty());

  // The largest page's edges still print.
  const struct {
    const QXDIDinfo* printer;
    int16_t width, height;
  } taken[] = {{&series12, 1868, 8}, {&series10, 8, 5448}, {&model16, 2448, 8}};
  int32_t jobs = 0;
  for (const auto& t : taken) {
    SCOPED_TRACE(t.width);
    const QXAPrinterParams setP = PrinterParams(210, t.width, t.height);
    ASSERT_EQ(Error_NoError, Print(setP, image.band, nullptr, 2, *t.printer));
    ASSERT_TRUE(Completions::WaitFor(++jobs));
    ASSERT_TRUE(JobThreadsEnd());
    EXPECT_EQ(Error_NoError, FinalCall().errCode);
  }
}

}  // namespace
}  // namespace qx::testing
