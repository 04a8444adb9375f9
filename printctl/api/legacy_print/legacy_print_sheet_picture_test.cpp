// The picture a 4k printer writes of a 12-bit page, read back as a person's viewer reads it: a page
// shows what the caller's picture shows, not its negative.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "api/legacy_print/legacy_print_test_fixture.h"

namespace qx::testing {
namespace {

// The file's pixels as 8-bit RGB, rows from the top; nothing when it is no PNG.
std::optional<std::vector<uint8_t>> ReadSheetRgb(const std::string& path, uint32_t width, uint32_t height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  if (image.width != width || image.height != height) {
    png_image_free(&image);
    return std::nullopt;
  }
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
  return rgb;
}

// A caller's gamma table (red, green, blue blocks) that lays no ink on white and full ink on black.
std::array<uint16_t, 768> NoInkOnWhiteGamma() {
  std::array<uint16_t, 768> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint16_t>((255 - i % 256) * 4095 / 255);
  return table;
}

TEST_F(LegacyPrintTest, TheSheetOfATwelveBitPageShowsThePictureNotItsNegative) {
  const std::array<uint16_t, 768> gamma = NoInkOnWhiteGamma();
  QXAImageEffectParams ownGamma = DefaultEffect(103);
  ownGamma.gamma = 261;
  ownGamma.pGammaTbl = gamma.data();
  ownGamma.overcoatMode = -1;  // a record of version 103 names its over-coat, where a build checks it
  struct Case {
    const char* serial;
    uint8_t picture;                 // every byte of the caller's picture
    const QXAImageEffectParams* piep;  // none: the shipped tables
    int lowest, highest;             // of every sample of the sheet's picture
  } cases[] = {
      {"PW0180", 0xFF, &ownGamma, 255, 255},
      {"PB0180", 0x00, &ownGamma, 0, 0},
      // The shipped tables keep a little ink on white, and the full level for black.
      {"PV0180", 0xFF, nullptr, 192, 254},
      {"PK0180", 0x00, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serial);
    Completions::Clear();
    const QXDIDinfo printer = Printer(c.serial, ProductIdOf(kOvercoatModel), kOvercoatModel);
    CallerBand image(24, 16, 24 * 3);
    std::fill(image.pixels.begin(), image.pixels.end(), c.picture);
    ASSERT_EQ(Error_NoError, Print(PrinterParams(100, 24, 16), image.band, c.piep, 5, printer));
    ASSERT_TRUE(Completions::WaitFor(1));
    ASSERT_TRUE(JobThreadsEnd());
    ASSERT_EQ(0, FinalCall().errCode);
    const sim::Print4kRecord record = Family(static_cast<size_t>(&c - cases))->printRecord();
    ASSERT_EQ(1u, record.prints.size());
    ASSERT_EQ(kDepth16, record.prints[0].planes.at(0).depth);
    ASSERT_FALSE(record.prints[0].files.empty()) << record.lastPrintOutputError;
    const std::optional<std::vector<uint8_t>> sheet = ReadSheetRgb(record.prints[0].files[0], 24, 16);
    ASSERT_TRUE(sheet.has_value());
    const auto [lowest, highest] = std::minmax_element(sheet->begin(), sheet->end());
    EXPECT_GE(int{*lowest}, c.lowest);
    EXPECT_LE(int{*highest}, c.highest);
  }
}

}  // namespace
}  // namespace qx::testing
