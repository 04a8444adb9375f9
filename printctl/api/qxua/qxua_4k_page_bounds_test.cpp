// QXUASendImage on the 12-bit 4k printers with pages beyond the panel page: sent whenever the page's
// buffers can be had; a page whose canvas or 16-bit samples would pass the largest block is answered
// as memory that ran out, at the step of that buffer, and no buffer of its size is made.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "api/series4/qxu4_print_test_fixture.h"
#include "engines/engine_test_support.h"
#include "engines/page_memory_test_support.h"

namespace qx::testing {
namespace {

class QxuaSendImagePageBoundsTest : public Qxu4PrintTest {};

TEST_F(QxuaSendImagePageBoundsTest, APageIsSentWheneverItsBuffersCanBeHad) {
  struct Case {
    const char* name;
    int16_t model;
    int16_t width, height;
    int32_t result;
    const char* step;  // the step that fails
  };
  const Case cases[] = {
      {"series 12, wider than the panel page", 180, 1870, 20, Error_NoError, nullptr},
      {"series 10, longer than the panel page", 170, 20, 5450, Error_NoError, nullptr},
      {"series 12, the panel page's width", 180, 1868, 8, Error_NoError, nullptr},
      {"series 12, samples past the largest block", 180, 20000, 20000, Error_MemAllocError, "CreateBandImage16"},
      {"series 10, absurd", 170, 32766, 32766, Error_MemAllocError, "CreateCopyPaperSize"},
      {"series 12, absurd", 180, 32766, 32766, Error_MemAllocError, "CreateCopyPaperSize"},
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
    const PageMemoryWatch memory;
    EXPECT_EQ(c.result, QXUASendImage(&band.band, &setP, nullptr, &p.id));
    const sim::Print4kRecord record = p.sim->printRecord();
    EXPECT_TRUE(record.refusals.empty());
    if (c.step != nullptr) {
      EXPECT_TRUE(memory.NoLargeBuffer()) << memory.PeakRiseBytes() << " bytes more at the peak";
      char line[96];
      std::snprintf(line, sizeof line, "QXUASendImage(47) Error : %s NG", c.step);
      bool logged = false;
      for (const std::string& l : LogMessages()) logged = logged || l.find(line) != std::string::npos;
      EXPECT_TRUE(logged) << line;
      EXPECT_TRUE(HasLine(LogMessages(), "QXUASendImage << END << [Error_MemAllocError]\r\n"));
    }
    simulator().RemoveDevice(p.serial);
  }
}

// A caller's band as large as an absurd page is not copied for the filters: the copy fails as memory
// that ran out, before it is made.
TEST_F(QxuaSendImagePageBoundsTest, ABandAsLargeAsAnAbsurdPageIsNotCopied) {
  const Printer p = Add(180, "PY");
  constexpr int16_t kSide = 30000;
  constexpr size_t kRowBytes = size_t{kSide} * 3;
  QXAPrinterParams setP{};
  setP.ver = 210;
  setP.printPixel[0] = kSide;
  setP.printPixel[1] = kSide;
  // Never written: the pages of the caller's block stay unmapped unless something reads them.
  std::unique_ptr<uint8_t[]> pixels(new uint8_t[kRowBytes * kSide]);
  const QXDBandImageParams band{pixels.get(), static_cast<int32_t>(kRowBytes), {0, 0, kSide, kSide}};
  // A contrast table asks for the band's copy.
  std::vector<uint8_t> table(768, 0x40);
  QXAImageEffectParams effect = DefaultEffect(103);
  effect.pContTbl = table.data();
  ClearLog();
  const PageMemoryWatch memory;
  EXPECT_EQ(Error_MemAllocError, QXUASendImage(&band, &setP, &effect, &p.id));
  EXPECT_TRUE(memory.NoLargeBuffer()) << memory.PeakRiseBytes() << " bytes more at the peak";
  bool logged = false;
  for (const std::string& l : LogMessages()) {
    logged = logged || l.find("QXUASendImage(47) Error : CreateCopy NG") != std::string::npos;
  }
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace qx::testing
