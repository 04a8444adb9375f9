// The matte pass a 23-family job asks of the printer besides its pixels: its type and its file.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engines/engine_test_support.h"
#include "engines/family23/dll_func23.h"
#include "engines/family23/dll_func23_image_test_support.h"
#include "engines/family23/dll_func41.h"
#include "engines/family23/dll_func_r85.h"
#include "imaging/band_image.h"

namespace qx::testing {
namespace {

using printctl::CDllFunc23;

// Packs a width into the low 16 bits and a height into the high 16, as GetMatteFileName fills its
// size: MatteSize(1864, 2742) is 1864 | 2742 << 16.
constexpr uint32_t MatteSize(int width, int height) {
  return static_cast<uint32_t>(width) | static_cast<uint32_t>(height) << 16;
}

// The cases expect mode 258 to give type 1 and 259 to give type 2 once the record's version is 103
// or more. Version 102 or below, or any other mode, gives 0.
TEST(Engine23MatteTest, TheOvercoatModeNamesTheMatteTypeFromVersion103) {
  struct Case {
    uint32_t ver;
    int16_t overcoatMode;
    int32_t type;
  } cases[] = {{103, 258, 1}, {103, 259, 2}, {104, 259, 2}, {102, 259, 0}, {103, 257, 0},
               {103, -1, 0},  {103, 260, 0}, {102, 258, 0}, {100, 259, 0}};
  // The R85 and 41 engines read the record as the 23 engine does.
  for (const auto& engine : {std::unique_ptr<CDllFunc23>(new CDllFunc23()),
                             std::unique_ptr<CDllFunc23>(new printctl::CDllFuncR85()),
                             std::unique_ptr<CDllFunc23>(new printctl::CDllFunc41())}) {
    for (const Case& c : cases) {
      QXAImageEffectParams piep = DefaultEffect(c.ver);
      piep.overcoatMode = c.overcoatMode;
      EXPECT_EQ(engine->GetMatteType(&piep), c.type) << c.ver << " " << c.overcoatMode;
    }
    // A null record gives 0 before any field is read.
    EXPECT_EQ(engine->GetMatteType(nullptr), 0);
  }
}

TEST(Engine23MatteTest, OnlyType2HasAFile) {
  CDllFunc23 engine;
  char name[32];
  // 7 is a sentinel that each failing call below must leave as it is.
  uint32_t size = 7;
  ASSERT_TRUE(engine.GetMatteFileName(2, name, sizeof name, &size));
  EXPECT_STREQ(name, "D23MAT02.raw");
  EXPECT_EQ(size, MatteSize(1864, 2742));

  // Only type 2 passes the first check, so every other type returns before name or size is
  // touched.
  for (int32_t type : {0, 1, 3}) {
    std::memset(name, 'x', sizeof name);
    size = 7;
    EXPECT_FALSE(engine.GetMatteFileName(type, name, sizeof name, &size)) << type;
    EXPECT_EQ(name[0], 'x') << "nothing written";
    EXPECT_EQ(size, 7u);
  }
  // The name has 12 characters, so 12 bytes fail the nameSize <= strlen check: the terminating
  // zero needs a 13th.
  EXPECT_FALSE(engine.GetMatteFileName(2, name, 12, &size)) << "no room for the name's end";
  EXPECT_FALSE(engine.GetMatteFileName(2, nullptr, 0, &size));
  EXPECT_FALSE(engine.GetMatteFileName(2, name, sizeof name, nullptr));
}

class Engine23MatteImageTest : public ::testing::Test {
 protected:
  // A matte file of 10 x 30 samples, each its row x 100 + column.
  Engine23MatteImageTest() : file_(".raw", Samples()) {}
  // Each sample is written as two bytes, low byte first. Row 29, column 7 holds 2907, stored as
  // the bytes 91 and 11.
  static std::string Samples() {
    std::string bytes;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 10; ++x) bytes += {static_cast<char>((y * 100 + x) & 0xFF), static_cast<char>((y * 100 + x) >> 8)};
    }
    return bytes;
  }
  // The width of 10 matches the file. A height above 30 makes the spec promise rows the file
  // lacks, and the test expects the loader to refuse that with 1.
  qx::MatteSpec Spec(int16_t height = 30) const { return {file_.name(), 10, height}; }

  CDllFunc23 engine;
  QXDBandImageParams matte{};

 private:
  ProductTestFile file_;
};

TEST_F(Engine23MatteImageTest, TheMatteBandIsTwelveRowsTallerThanThePrintExceptForTwoSizes) {
  // The rule's sizes, with the file the model ships.
  struct Case {
    // Worked rows: 1228 + 12 = 1240. 1218 and 2454 are the two sizes without the margin. 2730 + 12
    // = 2742 is exactly the shipped file's height, so it still passes the rows > spec.height
    // check.
    int16_t width, height;
    int32_t rows;
  } cases[] = {{1864, 1228, 1240}, {1864, 1218, 1218}, {1864, 2454, 2454}, {1864, 2730, 2742}, {1568, 1076, 1088}};
  char name[32];
  uint32_t size = 0;
  ASSERT_TRUE(engine.GetMatteFileName(2, name, sizeof name, &size));
  // The spec is unpacked from the packed size: the low half is the width 1864, the high half the
  // height 2742.
  const qx::MatteSpec shipped{name, static_cast<int16_t>(size & 0xFFFF), static_cast<int16_t>(size >> 16)};
  for (const Case& c : cases) {
    const qx::QXImageSize print{c.width, c.height};
    ASSERT_EQ(engine.GetMatteImage(&print, &matte, shipped), 0) << c.height;
    EXPECT_EQ(matte.bounds.bottom - matte.bounds.top, c.rows) << c.height;
    EXPECT_EQ(matte.bounds.right, c.width);
    // The row stride stays the file's width of 1864 two-byte samples even for the 1568-wide print,
    // while bounds.right takes the print's width.
    EXPECT_EQ(matte.rowBytes, -2 * 1864);
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(matte.baseAddr)[0], 65535) << "the shipped matte is a full coat";
    // Each loaded band is freed before the next case loads into the same params.
    DeleteBandImage(&matte);
  }
}

// A print 18 rows tall takes 18 + 12 = 30 rows, which is the whole test file, yet its bounds cover
// only the first 8 columns.
TEST_F(Engine23MatteImageTest, TheMatteBandHoldsTheFilesFirstRows) {
  const qx::QXImageSize print{8, 18};
  ASSERT_EQ(engine.GetMatteImage(&print, &matte, Spec()), 0);
  ASSERT_EQ(matte.bounds.bottom, 30);
  EXPECT_EQ(matte.bounds.right, 8);
  const auto* samples = reinterpret_cast<const uint16_t*>(matte.baseAddr);
  // The samples keep the file's stride of 10, so row 29, column 7 holds 29 * 100 + 7.
  EXPECT_EQ(samples[29 * 10 + 7], 2907);
  DeleteBandImage(&matte);
}

// The test expects 1 when the spec is empty or the file cannot be read. It expects 201 both for a
// null print and for a print needing more rows than the spec holds.
TEST_F(Engine23MatteImageTest, AMatteThatCannotBeLoadedIsAClearFailure) {
  const qx::QXImageSize print{8, 18};
  const qx::QXImageSize tooTall{8, 19};  // 31 rows of a 30-row file
  // 32767 + 12 = 32779 rows, computed in int32_t, is refused against the 30-row spec before the
  // narrowing cast to int16_t could wrap it.
  const qx::QXImageSize huge{8, 32767};
  struct Case {
    const qx::QXImageSize* print;
    qx::MatteSpec spec;
    int32_t result;
  } cases[] = {
      {&print, {"", 0, 0}, 1},  // the spec of a matte type without a file
      {&print, {nullptr, 10, 30}, 1},
      {&print, {Spec().fileName, 0, 30}, 1},
      {&print, {Spec().fileName, 10, 0}, 1},
      {&print, {"pipeline-test-absent.raw", 10, 30}, 1},
      {&print, Spec(31), 1},  // the file is shorter than its spec
      {&tooTall, Spec(), 201},
      {&huge, Spec(), 201},
      {nullptr, Spec(), 201},
  };
  for (const Case& c : cases) {
    // Reset on each case, so that the null check below sees only what this call left.
    matte = QXDBandImageParams{};
    EXPECT_EQ(engine.GetMatteImage(c.print, &matte, c.spec), c.result) << c.spec.width << "x" << c.spec.height;
    EXPECT_EQ(matte.baseAddr, nullptr);
  }
  // A null output is refused by the first check, before the spec is looked at.
  EXPECT_EQ(engine.GetMatteImage(&print, nullptr, Spec()), 201);
}

// For type 1, GetMatteFileName returns false and leaves the empty name and the zero size. The spec
// built from them then fails the empty-spec check with 1.
TEST_F(Engine23MatteImageTest, Type1OfThe23EngineEndsWithAnEmptySpecAndFails) {
  // What the data transfer has for type 1: no name and no size.
  char name[32] = "";
  uint32_t size = 0;
  EXPECT_FALSE(engine.GetMatteFileName(1, name, sizeof name, &size));
  const qx::MatteSpec spec{name, static_cast<int16_t>(size & 0xFFFF), static_cast<int16_t>(size >> 16)};
  const qx::QXImageSize print{1864, 1228};
  EXPECT_EQ(engine.GetMatteImage(&print, &matte, spec), 1);
  EXPECT_EQ(matte.baseAddr, nullptr);
}

}  // namespace
}  // namespace qx::testing
