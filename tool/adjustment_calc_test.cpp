// The step conversion over every pattern row, and the inputs it refuses.
#include "tool/adjustment_calc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tool/adjustment_targets.h"
#include "tool/setting_ini.h"

namespace qx::tool {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kStep = 0.08;

// The difference of item 2 for a choice row (0: no choice), against the built-in reference.
double Item2Difference(int row) {
  CSettingIni settings;
  settings.Init();
  double t1 = 0, t2 = 0, t3 = 0;
  GetTargetValues(row == 0 ? 0 : kFirstChoiceId - 1 + row, &t1, &t2, &t3);
  return t2 - settings.GetRefValue2();
}

struct CalcCase {
  const char* name;
  int32_t current;
  double difference;
  double step;
  bool accepted;
  int32_t expected;
};

TEST(CalcNewValueTest, Cases) {
  const CalcCase cases[] = {
      // Every row against a printer at 0: the steps of item 2 are the row's whole count.
      {"row 0", 0, Item2Difference(0), kStep, true, 0},
      {"row 1", 0, Item2Difference(1), kStep, true, 9},
      {"row 2 (tie: 13 wins over 12)", 0, Item2Difference(2), kStep, true, 13},
      {"row 3", 0, Item2Difference(3), kStep, true, 16},
      {"row 4", 0, Item2Difference(4), kStep, true, 19},
      {"row 5", 0, Item2Difference(5), kStep, true, 22},
      {"row 6", 0, Item2Difference(6), kStep, true, -22},
      {"row 7", 0, Item2Difference(7), kStep, true, -19},
      {"row 8", 0, Item2Difference(8), kStep, true, -16},
      {"row 9 (tie: -13 wins over -12)", 0, Item2Difference(9), kStep, true, -13},
      {"row 10", 0, Item2Difference(10), kStep, true, -9},
      // Other printer values, up to both ends of an item's range.
      {"row 1 from -9", -9, Item2Difference(1), kStep, true, 0},
      {"row 2 from 120 (clamped)", 120, Item2Difference(2), kStep, true, 127},
      {"row 6 from -110 (clamped)", -110, Item2Difference(6), kStep, true, -128},
      {"row 9 from -128 (at the bound)", -128, Item2Difference(9), kStep, true, -128},
      {"row 5 from 127 (at the bound)", 127, Item2Difference(5), kStep, true, 127},
      {"row 10 from 40", 40, Item2Difference(10), kStep, true, 31},
      {"items 1 and 3 never move", 17, 4.0 - 4, kStep, true, 17},
      {"three quarters from 5", 5, 0.75, kStep, true, -4},
      // A difference far beyond the range, and a step too small to change any sum: the search is
      // bounded and the result clamped as an unbounded one would be.
      {"far beyond the range", 0, 100.0, kStep, true, -128},
      {"a step that changes nothing", 0, 1.0e6, 1.0e-300, true, -128},
      {"a step that changes nothing, negative", 3, -1.0e6, 1.0e-300, true, 127},
      // Refused inputs leave the value as it is.
      {"a step of 0", 7, 1.0, 0.0, false, 7},
      {"a negative step", 7, 1.0, -kStep, false, 7},
      {"a NaN step", 7, 1.0, kNaN, false, 7},
      {"an infinite step", 7, 1.0, kInf, false, 7},
      {"a step of 0 with no difference", 7, 0.0, 0.0, false, 7},
      {"a NaN difference", 7, kNaN, kStep, false, 7},
      {"an infinite difference", 7, kInf, kStep, false, 7},
      {"a negative infinite difference", 7, -kInf, kStep, false, 7},
  };
  for (const CalcCase& c : cases) {
    int32_t result = 12345;
    EXPECT_EQ(CalcNewValue(c.current, c.difference, c.step, &result), c.accepted) << c.name;
    EXPECT_EQ(result, c.expected) << c.name;
  }
}

TEST(CalcNewValueTest, TheTieRowsRestOnDoubleRounding) {
  // In double precision the 12th and the 13th step leave the same magnitude for a difference of 1.
  const double twelve = 12.0 * kStep, thirteen = 13.0 * kStep;
  ASSERT_EQ(std::fabs(1.0 - twelve), std::fabs(1.0 - thirteen));
  ASSERT_EQ(Item2Difference(2), -1.0);
  ASSERT_EQ(Item2Difference(9), 1.0);
}

TEST(SettingIniTest, StartsAtZeroAndInitSetsTheBuiltInValues) {
  CSettingIni settings;
  EXPECT_EQ(settings.GetRefValue1(), 0);
  EXPECT_EQ(settings.GetStep(), 0.0);
  EXPECT_EQ(settings.Init(), 1);
  EXPECT_EQ(settings.GetRefValue1(), 4);
  EXPECT_EQ(settings.GetRefValue2(), 1);
  EXPECT_EQ(settings.GetRefValue3(), 4);
  EXPECT_EQ(settings.GetStep(), 0.08);
}

TEST(GetTargetValuesTest, RowOfTheCheckedChoice) {
  const struct {
    int32_t id;
    double item2;
  } cases[] = {{1013, 0.25}, {1017, -0.75}, {1018, 2.75}, {1022, 1.75}, {0, 1.0}, {1012, 1.0}, {1023, 1.0}};
  for (const auto& c : cases) {
    double t1 = 0, t2 = 0, t3 = 0;
    GetTargetValues(c.id, &t1, &t2, &t3);
    EXPECT_EQ(t1, 4.0) << c.id;
    EXPECT_EQ(t2, c.item2) << c.id;
    EXPECT_EQ(t3, 4.0) << c.id;
  }
}

}  // namespace
}  // namespace qx::tool
