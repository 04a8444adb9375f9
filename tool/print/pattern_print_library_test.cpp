// The pattern print through the real printer-control libraries, loaded by name from beside the test
// program as the tool loads them, on a simulated QX-R85: the printer gets the pattern bitmap whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/testing/child_process.h"
#include "tool/print/import_api_fendral.h"
#include "tool/print/import_api_pelvant.h"
#include "tool/tool_test_fixture.h"

namespace qx::testing {
namespace {

// The child's exit code: 0 when printed without a message, else the message less 2000 (99: failed
// without one).
template <class Binding>
int PrintAdjustPatternInChild() {
  int32_t shownId = 0;
  Binding binding(nullptr);
  binding.SetMessageSink([&shownId](int32_t stringId) { shownId = stringId; });
  const bool printed = binding.PrintAdjustPattern();
  binding.Free();
  if (printed && shownId == 0) return 0;
  return shownId != 0 ? shownId - 2000 : 99;
}

QX_CHILD_BODY(PrintAdjustPatternThrough) {
  if (args.size() == 1 && args[0] == "Fendral") return PrintAdjustPatternInChild<tool::Fendral::CImportApi_Fendral>();
  if (args.size() == 1 && args[0] == "Pelvant") return PrintAdjustPatternInChild<tool::Pelvant::CImportApi_Pelvant>();
  return 98;
}

// Whether the pattern's pixel (x, y), from the top, and the 7 x 7 around it are all white or all
// black: there the printer's samples are the pattern's, whatever the sharpening does at edges.
enum class Area { kWhite, kBlack, kMixed };
Area AreaAt(const tool::PatternBitmap& pattern, int32_t x, int32_t y) {
  int white = 0, black = 0;
  for (int32_t dy = -3; dy <= 3; ++dy) {
    for (int32_t dx = -3; dx <= 3; ++dx) {
      const int32_t px = x + dx, py = y + dy;
      if (px < 0 || py < 0 || px >= pattern.width || py >= pattern.height) return Area::kMixed;
      const size_t at = static_cast<size_t>(pattern.height - 1 - py) * pattern.rowBytes + static_cast<size_t>(px) * 3;
      (pattern.pixels[at] == 255 ? white : black)++;
    }
  }
  return black == 0 ? Area::kWhite : white == 0 ? Area::kBlack : Area::kMixed;
}

class PatternLibraryPrintTest : public ToolPrinterTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PatternLibraryPrintTest, TheR85PrintsThePatternBitmap) {
  std::shared_ptr<sim::Family23> r85 = AddR85();
  ASSERT_EQ(0, RunInChild("PrintAdjustPatternThrough", {GetParam()}));
  const sim::Family23Record record = r85->record();
  ASSERT_EQ(1u, record.receivedPrints);
  const sim::ReceivedPrint23& print = record.prints.back();

  tool::PatternBitmap pattern;
  ASSERT_TRUE(tool::ReadPatternBitmapFile(tool::AdjustPatternPath(), &pattern));
  ASSERT_EQ(1864, pattern.width);
  ASSERT_EQ(1218, pattern.height);
  ASSERT_EQ(pattern.width, print.width);
  ASSERT_EQ(pattern.height, print.height);
  const std::vector<uint16_t>& yellow = print.planes[0];
  ASSERT_EQ(static_cast<size_t>(print.width) * print.height, yellow.size());

  // Every sampled point of a plain area prints as the pattern has it, rows from the top.
  const uint16_t white = yellow[static_cast<size_t>(300) * print.width + 100];
  ASSERT_EQ(Area::kWhite, AreaAt(pattern, 100, 300));
  int blacks = 0, whites = 0;
  for (int32_t y = 3; y < pattern.height; y += 7) {
    for (int32_t x = 3; x < pattern.width; x += 5) {
      const Area area = AreaAt(pattern, x, y);
      if (area == Area::kMixed) continue;
      const uint16_t sample = yellow[static_cast<size_t>(y) * print.width + x];
      if (area == Area::kWhite) {
        ++whites;
        EXPECT_EQ(white, sample) << x << ", " << y;
      } else {
        ++blacks;
        EXPECT_GT(sample, white) << x << ", " << y;
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
  EXPECT_GT(blacks, 500);
  EXPECT_GT(whites, 10000);
}

// Fendral lists every model it serves: the pattern still goes to the R85, not to the printer listed first.
using PatternSearchLibraryTest = ToolPrinterTest;

TEST_F(PatternSearchLibraryTest, FendralPrintsThePatternOnTheR85BehindAnotherModel) {
  sim::Printer23Config model41;
  model41.line = sim::Line23::k41;
  auto other = std::make_shared<sim::Family23>(model41);
  ASSERT_NE(nullptr, simulator().AddDevice({"5A0041", {sim::MakeFunctionSpec23(other)}}));
  std::shared_ptr<sim::Family23> r85 = AddR85();
  ASSERT_EQ(0, RunInChild("PrintAdjustPatternThrough", {"Fendral"}));
  EXPECT_EQ(0u, other->record().receivedPrints);
  EXPECT_EQ(1u, r85->record().receivedPrints);
}

INSTANTIATE_TEST_SUITE_P(Libraries, PatternLibraryPrintTest, ::testing::Values("Fendral", "Pelvant"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace qx::testing
