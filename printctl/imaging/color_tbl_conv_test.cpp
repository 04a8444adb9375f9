/*
 * Tests CColorTblConv against Reference, a plain reimplementation that reads the same registered
 * resources. Pass-through tables make the decomposed Y, U and V visible as output numbers. Marked
 * sets show which set a type selects. Random tables over a 640 x 480 band must match Reference
 * byte for byte. Missing or short tables, empty bands and bad strides must leave the band as it
 * was, and LoadTable must copy a whole resource.
 */
#include "imaging/color_tbl_conv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "imaging/color_resources.h"
#include "imaging/color_test_resources.h"
#include "imaging/filter_test_band.h"

namespace qx {
namespace {

using testing::Band24;

std::vector<uint8_t> Weights(double red, double green, double blue) {
  std::vector<uint8_t> table(kWeightTableSize);
  const double c[3] = {red, green, blue};
  for (int ch = 0; ch < 3; ++ch)
    for (int i = 0; i < 256; ++i) {
      // The weight is floor(coefficient * 256 * i), stored little-endian. For red 0.299 at 255,
      // floor(19518.72) = 19518; the largest entry, 0.587 at 255, is 38318, which still fits 16
      // bits.
      const int w = static_cast<int>(std::floor(c[ch] * 256 * i));
      table[(ch * 256 + i) * 2] = static_cast<uint8_t>(w & 255);
      table[(ch * 256 + i) * 2 + 1] = static_cast<uint8_t>(w >> 8);
    }
  return table;
}

std::vector<uint8_t> ByteTable(uint8_t (*f)(int index)) {
  std::vector<uint8_t> table(kByteTableSize);
  for (int i = 0; i < 65536; ++i) table[i] = f(i);
  return table;
}

std::vector<uint8_t> RandomBytes(std::mt19937& rng, size_t size) {
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
  return bytes;
}

uint8_t Low(int i) { return static_cast<uint8_t>(i & 255); }
uint8_t High(int i) { return static_cast<uint8_t>(i >> 8); }

// The plain form, reading the little-endian weights and the six tables of the registered resources.
struct Reference {
  std::vector<uint8_t> w[3];
  std::vector<uint8_t> t[6];

  int W(int table, int index) const { return w[table][index * 2] | (w[table][index * 2 + 1] << 8); }
  void Convert(uint8_t& b, uint8_t& g, uint8_t& r) const {
    // Red, green and blue weights start at entries 0, 256 and 512.
    const int y = std::min((W(0, r) + W(0, 256 + g) + W(0, 512 + b) + 128) >> 8, 255);
    int u = W(1, 512 + b) - W(1, r) - W(1, 256 + g) + 32768;
    int v = W(2, r) - W(2, 256 + g) - W(2, 512 + b) + 32768;
    // Negatives become 0, the value is rounded by adding 128 before the shift, and the result is
    // capped at 255, as in the converter.
    u = std::min((std::max(u, 0) + 128) >> 8, 255);
    v = std::min((std::max(v, 0) + 128) >> 8, 255);
    b = t[1][y * 256 + t[0][u * 256 + v]];
    g = t[3][y * 256 + t[2][u * 256 + v]];
    r = t[5][y * 256 + t[4][u * 256 + v]];
  }
};

class ColorTblConvTest : public ::testing::Test {
 protected:
  void AddWeights(const Reference& ref) {
    resources_.Add(kLuminanceWeightsId, ref.w[0]);
    resources_.Add(kBlueDifferenceWeightsId, ref.w[1]);
    resources_.Add(kRedDifferenceWeightsId, ref.w[2]);
  }
  void AddSet(int firstId, const Reference& ref, int skip = -1) {
    for (int i = 0; i < 6; ++i)
      if (i != skip) resources_.Add(firstId + i, ref.t[i]);
  }
  // Tables that pass Y, U and V through: blue = Y, green = U, red = V.
  static Reference PassThrough() {
    Reference ref{{Weights(0.299, 0.587, 0.114), Weights(0.1687, 0.3313, 0.5), Weights(0.5, 0.4187, 0.0813)},
                  {ByteTable(Low), ByteTable(High), ByteTable(High), ByteTable(Low), ByteTable(Low), ByteTable(Low)}};
    return ref;
  }
  // A set whose outputs are the constants marker, marker + 1, marker + 2 for blue, green, red.
  static Reference Marked(uint8_t marker) {
    Reference ref = PassThrough();
    // The odd tables are the final lookups, so constants there fix each output whatever Y, U and V
    // are.
    for (int i = 0; i < 3; ++i) ref.t[2 * i + 1].assign(kByteTableSize, static_cast<uint8_t>(marker + i));
    return ref;
  }

  testing::TestResources resources_;
};

TEST_F(ColorTblConvTest, DecomposesAPixelAsTheWeightsSay) {
  const Reference ref = PassThrough();
  AddWeights(ref);
  AddSet(kTableSet0FirstId, ref);
  Band24 band(1, 1, true);
  band.Fill(0);
  band.at(0, 0, 2) = 255;  // pure red
  CColorTblConv conv;
  ASSERT_TRUE(conv.DoColConvert(band.band(), 0));
  EXPECT_EQ(band.at(0, 0, 0), 76);   // Y = (19518 + 128) >> 8
  EXPECT_EQ(band.at(0, 0, 1), 85);   // U = (32768 - 11012 + 128) >> 8
  EXPECT_EQ(band.at(0, 0, 2), 255);  // V = 65536 >> 8, limited to 255
}

TEST_F(ColorTblConvTest, TypeSelectsTheTableSet) {
  AddWeights(PassThrough());
  AddSet(kTableSet0FirstId, Marked(10));
  AddSet(kTableSet1FirstId, Marked(20));
  AddSet(kTableSet2FirstId, Marked(30));
  // Types 3 and -1 fall back to set 0.
  for (int16_t type : {0, 1, 2, 3, -1}) {
    Band24 band(2, 2, false);
    band.Fill(90);
    CColorTblConv conv;
    ASSERT_TRUE(conv.DoColConvert(band.band(), type));
    const int marker = type == 1 ? 20 : type == 2 ? 30 : 10;
    EXPECT_EQ(band.at(1, 1, 0), marker) << type;
    EXPECT_EQ(band.at(1, 1, 2), marker + 2) << type;
  }
}

TEST_F(ColorTblConvTest, MatchesThePlainFormOnRandomTables) {
  std::mt19937 rng(8);
  Reference ref;
  for (auto& w : ref.w) w = RandomBytes(rng, kWeightTableSize);
  for (auto& t : ref.t) t = RandomBytes(rng, kByteTableSize);
  AddWeights(ref);
  AddSet(kTableSet1FirstId, ref);
  Band24 band(640, 480, true, 1);
  band.FillRandom(rng, 255);
  Band24 expected = band;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ref.Convert(expected.at(x, y, 0), expected.at(x, y, 1), expected.at(x, y, 2));
  CColorTblConv conv;
  ASSERT_TRUE(conv.DoColConvert(band.band(), 1));
  EXPECT_TRUE(band.Block() == expected.Block());
}

TEST_F(ColorTblConvTest, AMissingOrShortTableChangesNothing) {
  const Reference ref = PassThrough();
  AddWeights(ref);
  AddSet(kTableSet0FirstId, ref, 3);                   // 108 missing
  // 18 is the gap from set 0's first id (105) to set 1's first id (123), so 105 + 3 + 18 is table
  // 3 of set 1.
  resources_.Add(kTableSet0FirstId + 3 + 18, std::vector<uint8_t>(kByteTableSize - 1));  // 126 short
  AddSet(kTableSet1FirstId, ref, 3);
  Band24 band(3, 3, true);
  band.Fill(40);
  const std::vector<uint8_t> before = band.Image();
  CColorTblConv conv;
  EXPECT_FALSE(conv.DoColConvert(band.band(), 0));
  EXPECT_FALSE(conv.DoColConvert(band.band(), 1));
  EXPECT_EQ(band.Image(), before);

  // An empty band needs its tables too, but is left as it is.
  QXDBandImageParams empty = *band.band();
  empty.bounds.bottom = empty.bounds.top;
  // Set 0 still lacks a table, so even an empty band fails: tables are loaded before any pixel is
  // looked at.
  EXPECT_FALSE(conv.DoColConvert(&empty, 0));
  AddSet(kTableSet2FirstId, ref);
  // Set 2 is complete, so the empty band succeeds with nothing written.
  EXPECT_TRUE(conv.DoColConvert(&empty, 2));
  QXDBandImageParams shortStride = *band.band();
  // A negative stride is invalid and fails before any table is loaded.
  shortStride.rowBytes = -7;
  EXPECT_FALSE(conv.DoColConvert(&shortStride, 2));
  EXPECT_EQ(band.Image(), before);
}

TEST_F(ColorTblConvTest, LoadTableCopiesTheWholeResource) {
  resources_.Add(150, std::vector<uint8_t>{1, 2, 3});
  CColorTblConv conv;
  uint8_t* copy = nullptr;
  ASSERT_TRUE(conv.LoadTable(150, &copy));
  // All three bytes are copied; the caller frees the copy with delete[].
  EXPECT_EQ(copy[2], 3);
  delete[] copy;
  // Resource 151 was never registered.
  EXPECT_FALSE(conv.LoadTable(151, &copy));
}

}  // namespace
}  // namespace qx
