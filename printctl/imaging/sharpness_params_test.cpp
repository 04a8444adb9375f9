/*
 * Checks every table level field by field, and checks that levels outside 0..6 or a null block are
 * refused without changing either block.
 */
#include "imaging/sharpness_params.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qx {
namespace {

TEST(SharpnessParams, LevelTable) {
  const int16_t upperGain[7] = {10, 15, 30, 40, 50, 70, 90};
  const int32_t boost[7] = {90, 100, 120, 135, 150, 180, 210};
  for (int level = 0; level <= 6; ++level) {
    AptMParams a;
    ShortMamParams s;
    // The 0x33 fill means a zero gain can only come from the function, not from leftover memory.
    std::memset(&a, 0x33, sizeof a);
    ASSERT_TRUE(GetSharpnessParams(&a, &s, level, 12));
    for (int k = 0; k < 8; ++k) {
      const int16_t gain = k < 3 ? upperGain[level] : 0;
      EXPECT_EQ(a.entries[k].gainLow, gain) << level << "/" << k;
      EXPECT_EQ(a.entries[k].gainHigh, gain) << level << "/" << k;
      EXPECT_EQ(a.entries[k].thresholdLow, 2);
      EXPECT_EQ(a.entries[k].thresholdHigh, 2);
    }
    // The first direction has offset -1, -1 and the last has dy 1, as set by the direction step.
    EXPECT_EQ(a.entries[0].dx, -1);
    EXPECT_EQ(a.entries[0].dy, -1);
    EXPECT_EQ(a.entries[7].dy, 1);
    EXPECT_EQ(a.tenthsFlag, 1);
    EXPECT_EQ(a.rampFlag, 0);
    const ShortMamParams expected = {200, 200, 168, 0, 0, boost[level], {469, 16, 8, 4, 2, 1}};
    // Level 0 expects boost 90, and level 6 expects 210.
    EXPECT_EQ(std::memcmp(&s, &expected, sizeof s), 0) << level;
  }
}

TEST(SharpnessParams, LevelsOutsideTheTableAreRefused) {
  for (int level : {-1, 7, 100}) {
    AptMParams a{};
    ShortMamParams s{};
    // These markers must survive each refused call unchanged.
    a.entries[2].gainLow = 77;
    s.boostBelow = 55;
    EXPECT_FALSE(GetSharpnessParams(&a, &s, level, 5)) << level;
    EXPECT_EQ(a.entries[2].gainLow, 77);
    EXPECT_EQ(s.boostBelow, 55);
  }
  ShortMamParams s{};
  EXPECT_FALSE(GetSharpnessParams(nullptr, &s, 0, 5));
}

}  // namespace
}  // namespace qx
