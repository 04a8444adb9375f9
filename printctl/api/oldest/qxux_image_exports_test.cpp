// The oldest series' image exports end to end: the band as it reaches the printer, with the caller's
// colour table, the sharpening switch and the scaling, and the refusals before the printer is asked.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "api/oldest/qxux_exports_test_fixture.h"
#include "api/oldest/qxux_image_prep.h"

namespace qx::testing {
namespace {

// A top-down band of `width` x `height` pixels, bytes counting up.
struct Band {
  // Bytes run 0, 1, 2 and so on, wrapping at 256. rowBytes is negative, -3 times width, and the
  // bounds span left to left + width by 0 to height. Band(4, 3) holds 36 bytes with rowBytes -12.
  Band(int32_t width, int32_t height, int32_t left = 0) : pixels(static_cast<size_t>(width) * height * 3) {
    std::iota(pixels.begin(), pixels.end(), 0);
    band = {pixels.data(), -3 * width, {left, 0, left + width, height}};
  }
  std::vector<uint8_t> pixels;
  QXDBandImageParams band;
};

// A colour-table file image whose table maps every value v to 255 - v.
std::vector<uint8_t> InvertingLutImage(size_t size = printctl::kLutImageMinimumSize) {
  // The image is zero-filled with the signature at its start. At the default minimum size the
  // whole 768-byte table fits, and each of its three 256-byte runs maps v to 255 - v. A smaller
  // size cuts the table short.
  std::vector<uint8_t> image(size, 0);
  std::copy(std::begin(printctl::kLutImageSignature), std::end(printctl::kLutImageSignature), image.begin());
  for (uint32_t i = 0; i < printctl::kLutTableSize && printctl::kLutImageTableOffset + i < size; ++i) {
    image[printctl::kLutImageTableOffset + i] = static_cast<uint8_t>(255 - i % 256);
  }
  return image;
}

TEST_F(QxuxExportsTest, ABandWithoutTableOrLevelGoesOutAsItIs) {
  std::shared_ptr<sim::FamilyOldest> printer;
  const QXDIDinfo id = AddOldest(3, &printer);
  Band band(4, 3);
  // Level -1 and no table, through either export and at 100 percent, send the caller's bytes
  // unchanged.
  EXPECT_EQ(0, QXUXSendImage(&band.band, nullptr, 0, -1, &id));
  EXPECT_EQ(0, QXUXSendImage2(&band.band, 100, nullptr, 0, -1, &id));
  const auto images = printer->state().images;
  ASSERT_EQ(2u, images.size());
  EXPECT_EQ(band.pixels, images[0]);
  EXPECT_EQ(band.pixels, images[1]);
  EXPECT_TRUE(printer->state().pages.empty());  // no sharpening switch
}

TEST_F(QxuxExportsTest, TheCallersTableIsAppliedToACopy) {
  std::shared_ptr<sim::FamilyOldest> printer;
  const QXDIDinfo id = AddOldest(4, &printer);
  Band band(2, 2);
  const std::vector<uint8_t> original = band.pixels;
  const std::vector<uint8_t> lut = InvertingLutImage();
  EXPECT_EQ(0, QXUXSendImage(&band.band, lut.data(), static_cast<uint32_t>(lut.size()), -1, &id));
  std::vector<uint8_t> inverted(original.size());
  for (size_t i = 0; i < inverted.size(); ++i) inverted[i] = static_cast<uint8_t>(255 - original[i]);
  ASSERT_EQ(1u, printer->state().images.size());
  EXPECT_EQ(inverted, printer->state().images[0]);
  // The table went to a copy: the caller's buffer still holds its counting bytes.
  EXPECT_EQ(original, band.pixels);
}

TEST_F(QxuxExportsTest, ALevelSwitchesThePrintersSharpeningOff) {
  std::shared_ptr<sim::FamilyOldest> printer;
  const QXDIDinfo id = AddOldest(6, &printer);
  Band band(8, 8);
  EXPECT_EQ(0, QXUXSendImage(&band.band, nullptr, 0, 5, &id));
  const auto state = printer->state();
  // The simulator records two pages for the sharpening switch, and the sharpened band keeps the
  // caller's size.
  ASSERT_EQ(2u, state.pages.size());
  EXPECT_EQ(0x22, state.pages[0][0]);
  EXPECT_EQ(0x80, state.pages[0][3]);
  EXPECT_EQ(3, state.pages[0][8]);
  EXPECT_EQ(128u, state.pages[1].size());
  ASSERT_EQ(1u, state.images.size());
  EXPECT_EQ(band.pixels.size(), state.images[0].size());
}

TEST_F(QxuxExportsTest, ScalingKeepsTheBandInsideThePrinter) {
  std::shared_ptr<sim::FamilyOldest> printer;
  const QXDIDinfo id = AddOldest(2, &printer);
  struct Case {
    int32_t width, left;
    int16_t percent;
    size_t scaledWidth;
    int32_t result;
  };
  // Traced for printer 2, whose edge is 1920. 1200 wide at 200% ends at 2400 and is cut to 1920.
  // 102 at 50% ends at 51, which is raised to 52. 10 at left 1900 at 400% ends at 1940, cut to
  // 1920, leaving 20. A left edge of 1920 or beyond is refused with 1000.
  const Case cases[] = {
      {1200, 0, 200, 1920, 0},    // limited to printer 2's edge
      {101, 0, 100, 101, 0},      // unscaled, odd width kept
      {102, 0, 50, 52, 0},        // an odd right edge, 51, is raised to 52
      {10, 1900, 400, 20, 0},     // right 1940 limited to 1920
      {10, 1920, 200, 0, 1000},   // starts at the edge
      {10, 2500, 200, 0, 1000},   // past it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " at " + std::to_string(c.left) + " x " + std::to_string(c.percent));
    // Images are cleared first so each case counts only its own.
    printer->Update([](sim::OldestPrinterState& s) { s.images.clear(); });
    Band band(c.width, 2, c.left);
    EXPECT_EQ(c.result, QXUXSendImage2(&band.band, c.percent, nullptr, 0, -1, &id));
    const auto images = printer->state().images;
    if (c.result != 0) {
      EXPECT_TRUE(images.empty());
      continue;
    }
    ASSERT_EQ(1u, images.size());
    // The 2 rows scale like the width: 4 at 200%, 1 at 50%, 8 at 400%.
    const size_t rows = static_cast<size_t>(2 * c.percent / 100);
    EXPECT_EQ(c.scaledWidth * 3 * rows, images[0].size());
  }
}

TEST_F(QxuxExportsTest, ImageCallsRefuseBadValuesBeforeThePrinterIsAsked) {
  std::shared_ptr<sim::FamilyOldest> printer;
  const QXDIDinfo id = AddOldest(1, &printer);
  const QXDIDinfo id5 = AddOldest(5);
  Band band(4, 4);
  QXDBandImageParams inverted = band.band;
  // A right edge of -4 lies left of the left edge 0, so the band check refuses it.
  inverted.bounds.right = -4;
  const std::vector<uint8_t> lut = InvertingLutImage();
  std::vector<uint8_t> badSignature = lut;
  // Index 7 is the signature's last byte, so the memcmp in IsValidLutImage fails.
  badSignature[7] = 'X';
  // One byte short of the minimum: the signature is intact but the size check fails.
  const std::vector<uint8_t> shortImage = InvertingLutImage(printctl::kLutImageMinimumSize - 1);
  const auto size = [](const std::vector<uint8_t>& v) { return static_cast<uint32_t>(v.size()); };
  struct Case {
    const char* name;
    int32_t result;
    int32_t expected;
  };
  // Every call runs while the array is built, before any expectation is checked. Printer 5 is
  // turned away by the route with 1018 rather than the 1000 of the value checks.
  const Case cases[] = {
      {"null band", QXUXSendImage(nullptr, nullptr, 0, -1, &id), 1000},
      {"invalid band", QXUXSendImage(&inverted, nullptr, 0, -1, &id), 1000},
      {"null id", QXUXSendImage(&band.band, nullptr, 0, -1, nullptr), 1000},
      {"level 10", QXUXSendImage(&band.band, nullptr, 0, 10, &id), 1000},
      {"level -2", QXUXSendImage2(&band.band, 100, nullptr, 0, -2, &id), 1000},
      {"printer 5", QXUXSendImage(&band.band, nullptr, 0, -1, &id5), 1018},
      {"signature", QXUXSendImage(&band.band, badSignature.data(), size(badSignature), -1, &id), 1000},
      {"image without its whole table", QXUXSendImage(&band.band, shortImage.data(), size(shortImage), -1, &id), 1000},
      {"scale 24", QXUXSendImage2(&band.band, 24, nullptr, 0, -1, &id), 1000},
      {"scale 401", QXUXSendImage2(&band.band, 401, nullptr, 0, -1, &id), 1000},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.result) << c.name;
  // None of the refused calls reached the printer: it holds no image and counted no refusal.
  EXPECT_TRUE(printer->state().images.empty());
  EXPECT_EQ(0u, printer->refused());
  // The smallest image that holds its table is taken.
  EXPECT_EQ(0, QXUXSendImage(&band.band, lut.data(), size(lut), -1, &id));
}

}  // namespace
}  // namespace qx::testing
