/*
 * Checks that every pattern type, including unknown ones such as 3 and -1, yields the expected
 * eight offsets and keeps the gains already in the block.
 */
#include "imaging/apt_m_params.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

TEST(AptMParams, DirectionPatterns) {
  struct Case {
    int type;
    int16_t up, down;
  } cases[] = {{0, 1, 1}, {1, 2, 2}, {2, 2, 1}, {3, 1, 1}, {-1, 1, 1}};
  for (const Case& c : cases) {
    AptMParams p{};
    // A gain set beforehand that must survive, since the pattern call writes only dx and dy.
    p.entries[4].gainLow = 9;
    SetAptMDirections(&p, c.type);
    const int16_t dx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
    const int16_t dy[8] = {static_cast<int16_t>(-c.up), static_cast<int16_t>(-c.up), static_cast<int16_t>(-c.up), 0, 0,
                           c.down, c.down, c.down};
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(p.entries[k].dx, dx[k]) << c.type << "/" << k;
      EXPECT_EQ(p.entries[k].dy, dy[k]) << c.type << "/" << k;
    }
    EXPECT_EQ(p.entries[4].gainLow, 9) << "gains are left alone";
  }
}

}  // namespace
}  // namespace qx
