// The built-in sharpening presets by level. Every preset uses one threshold for all eight directions and
// gains that are equal for up-left and up-right, for left and right, and for the three lower directions.
#include <iterator>

#include "imaging/apt_m.h"

namespace qx {
namespace {

// One level of a preset: a single threshold shared by every direction, and low/high gains for four
// direction groups that ApplyRow spreads over their entries.
struct PresetRow {
  int16_t threshold;
  int16_t diagonalLow, diagonalHigh;  // up-left, up-right
  int16_t upLow, upHigh;
  int16_t sideLow, sideHigh;    // left, right
  int16_t lowerLow, lowerHigh;  // down-left, down, down-right
};

// Levels 1 to 9 of the default preset; row 0 also serves every level outside that range.
constexpr PresetRow kDefault[] = {
    {3, 1, 1, 2, 2, 1, 1, 1, 1},     {3, 2, 2, 4, 4, 1, 1, 1, 1},     {3, 2, 2, 8, 8, 1, 1, 1, 1},
    {3, 2, 2, 12, 12, 2, 2, 2, 2},   {3, 3, 3, 15, 15, 2, 2, 2, 2},   {3, 4, 4, 18, 18, 2, 2, 2, 2},
    {3, 5, 4, 20, 18, 2, 2, 2, 2},   {3, 5, 5, 22, 20, 3, 2, 3, 2},   {3, 6, 5, 25, 22, 3, 3, 3, 3},
    {3, 6, 6, 25, 25, 4, 4, 4, 4},
};

// Twenty levels: rows 10 to 19 repeat the thresholds of rows 0 to 9 with lower up gains and are
// paired with the distance-2 pattern.
constexpr PresetRow kSeries56[] = {
    {16, 0, 0, 4, 4, 0, 0, 0, 0},    {14, 1, 1, 4, 4, 1, 1, 1, 1},    {9, 2, 2, 8, 8, 1, 1, 1, 1},
    {5, 2, 2, 12, 12, 1, 1, 1, 1},   {3, 3, 3, 15, 15, 2, 1, 1, 1},   {3, 4, 4, 18, 18, 2, 2, 2, 2},
    {2, 4, 4, 24, 20, 2, 2, 2, 2},   {2, 5, 4, 31, 28, 3, 2, 3, 2},   {1, 6, 6, 31, 31, 4, 4, 4, 4},
    {1, 12, 8, 31, 31, 8, 6, 8, 6},  {16, 0, 0, 2, 2, 0, 0, 0, 0},    {14, 1, 1, 2, 2, 1, 1, 1, 1},
    {9, 1, 1, 4, 4, 1, 1, 1, 1},     {5, 2, 2, 6, 6, 1, 1, 1, 1},     {3, 2, 2, 8, 8, 2, 1, 1, 1},
    {3, 3, 3, 9, 9, 2, 2, 1, 1},     {2, 3, 3, 12, 10, 2, 2, 1, 1},   {2, 4, 3, 15, 14, 2, 2, 2, 1},
    {1, 4, 4, 15, 15, 3, 3, 2, 2},   {1, 6, 6, 15, 15, 5, 5, 4, 4},
};

// Thirty levels: rows 20 to 29 go with the mixed pattern, and several of them zero the side and
// lower gains.
constexpr PresetRow kSeries78[] = {
    {14, 2, 2, 7, 7, 1, 1, 1, 1},    {9, 2, 2, 11, 11, 1, 1, 1, 1},   {5, 2, 2, 14, 14, 1, 1, 1, 1},
    {3, 3, 3, 18, 18, 2, 2, 1, 1},   {3, 4, 4, 21, 21, 2, 2, 1, 1},   {2, 6, 6, 25, 25, 4, 4, 2, 2},
    {2, 6, 6, 27, 27, 4, 4, 2, 2},   {1, 6, 6, 29, 29, 4, 4, 2, 2},   {1, 10, 10, 31, 31, 8, 8, 6, 6},
    {1, 12, 12, 32, 32, 8, 8, 6, 6}, {14, 1, 1, 4, 4, 1, 1, 0, 0},    {9, 2, 2, 8, 8, 1, 1, 1, 1},
    {5, 2, 2, 11, 11, 1, 1, 1, 1},   {3, 2, 2, 14, 14, 2, 2, 1, 1},   {3, 2, 2, 18, 18, 2, 2, 1, 1},
    {2, 2, 2, 21, 21, 2, 2, 1, 1},   {2, 4, 4, 24, 24, 3, 3, 1, 1},   {2, 4, 4, 26, 26, 3, 3, 1, 1},
    {1, 8, 8, 29, 29, 6, 6, 4, 4},   {1, 8, 8, 31, 31, 6, 6, 4, 4},   {5, 3, 3, 24, 24, 0, 0, 0, 0},
    {5, 3, 3, 24, 24, 1, 1, 1, 1},   {3, 3, 3, 24, 24, 2, 2, 1, 1},   {5, 3, 3, 32, 32, 0, 0, 0, 0},
    {5, 3, 3, 32, 32, 1, 1, 1, 1},   {3, 3, 3, 32, 32, 2, 2, 1, 1},   {3, 3, 3, 32, 32, 4, 4, 2, 2},
    {5, 6, 6, 32, 32, 0, 0, 0, 0},   {5, 6, 6, 32, 32, 1, 1, 1, 1},   {3, 6, 6, 32, 32, 2, 2, 1, 1},
};

constexpr PresetRow kSeries4[] = {
    {16, 0, 0, 4, 4, 0, 0, 0, 0},    {16, 1, 1, 4, 4, 1, 1, 1, 1},    {9, 2, 2, 8, 8, 1, 1, 1, 1},
    {6, 2, 2, 12, 12, 1, 1, 1, 1},   {3, 2, 2, 15, 15, 1, 1, 1, 1},   {3, 3, 2, 18, 15, 2, 2, 2, 2},
    {2, 4, 3, 24, 18, 2, 2, 2, 2},   {2, 6, 4, 31, 24, 4, 2, 4, 2},   {1, 6, 6, 31, 31, 4, 4, 4, 4},
    {1, 12, 8, 31, 31, 8, 6, 8, 6},
};

// Series 9 computes its rows, so only the level count is kept: levels 0 to 23.
constexpr int kSeries9Levels = 24;
constexpr int kAltLevels = 6;

// Entry indexes by group, in the order of the block.
enum : int { kUpLeft, kUp, kUpRight, kLeft, kRight, kDownLeft, kDown, kDownRight };

// Writes the gains and thresholds of all eight entries and leaves dx, dy and the flags alone, so a
// direction pattern must be set afterwards.
void ApplyRow(AptMParams* p, const PresetRow& row) {
  auto set = [p, &row](int k, int16_t low, int16_t high) {
    AptMEntry& e = p->entries[k];
    e.gainLow = low;
    e.gainHigh = high;
    e.thresholdLow = row.threshold;
    e.thresholdHigh = row.threshold;
  };
  set(kUpLeft, row.diagonalLow, row.diagonalHigh);
  set(kUpRight, row.diagonalLow, row.diagonalHigh);
  set(kUp, row.upLow, row.upHigh);
  set(kLeft, row.sideLow, row.sideHigh);
  set(kRight, row.sideLow, row.sideHigh);
  for (int k : {kDownLeft, kDown, kDownRight}) set(k, row.lowerLow, row.lowerHigh);
}

// One gain and one threshold for all eight directions.
PresetRow UniformRow(int threshold, int gain) {
  const auto t = static_cast<int16_t>(threshold);
  const auto g = static_cast<int16_t>(gain);
  return {t, g, g, g, g, g, g, g, g};
}

// Checks the level against the table size before writing anything, so a refused level leaves the
// block as it was; the row goes in first, then the pattern.
template <size_t N>
bool ApplyTableRow(AptMParams* p, const PresetRow (&table)[N], int level, int directionType) {
  if (level < 0 || level >= static_cast<int>(std::size(table))) return false;
  ApplyRow(p, table[level]);
  SetAptMDirections(p, directionType);
  return true;
}

// Levels from 10 up select the distance-2 pattern; the default preset and the twenty-row series
// 5/6 table reach it, while series 4 refuses such levels.
int Distance2Above9(int level) { return level > 9 ? kAptMDistance2 : kAptMDistance1; }

}  // namespace

// Never refuses: level 12, say, gets row 0 with distance-2 offsets, and level -2 gets row 0 with
// distance-1 offsets.
bool CAptM::SetPresetDefault(int level) {
  // Levels without a row of their own take the level-0 row (keeping the pattern of their level).
  ApplyRow(&m_params, kDefault[level >= 1 && level <= 9 ? level : 0]);
  SetAptMDirections(&m_params, Distance2Above9(level));
  return true;
}

bool CAptM::SetPresetSeries4(int level) { return ApplyTableRow(&m_params, kSeries4, level, Distance2Above9(level)); }

bool CAptM::SetPresetSeries56(int level) {
  return ApplyTableRow(&m_params, kSeries56, level, Distance2Above9(level));
}

bool CAptM::SetPresetSeries78(int level) {
  return ApplyTableRow(&m_params, kSeries78, level, level >= 20 ? kAptMMixed : kAptMDistance1);
}

bool CAptM::SetPresetSeries9(int level) {
  if (level < 0 || level >= kSeries9Levels) return false;
  // For level 7: upper 1 + 8/3 = 3 for the diagonals and up, sides 9/3 = 3, lower 7/3 = 2, all
  // with threshold 0; level 23 reaches 9, 8 and 7.
  const auto upper = static_cast<int16_t>(1 + (level + 1) / 3);
  const auto side = static_cast<int16_t>((level + 2) / 3);
  const auto lower = static_cast<int16_t>(level / 3);
  ApplyRow(&m_params, {0, upper, upper, upper, upper, side, side, lower, lower});
  SetAptMDirections(&m_params, kAptMDistance1);
  return true;
}

bool CAptM::SetPresetSeries7Alt(int level) {
  if (level < 0 || level >= kAltLevels) return false;
  // Uniform negative gains for smoothing: even levels get threshold 10, odd levels 15; gains run
  // -8, -8, -10, -10, -12, -12 for levels 0 to 5, so level 3 gives threshold 15, gain -10.
  ApplyRow(&m_params, UniformRow(level % 2 == 0 ? 10 : 15, -(8 + 2 * (level / 2))));
  SetAptMDirections(&m_params, kAptMDistance1);
  return true;
}

bool CAptM::SetPresetSeries9Alt(int level) {
  if (level < 0 || level >= kAltLevels) return false;
  // The threshold cycles 25, 50, 75, and the gain is -5 for levels 0 to 2 and -10 for 3 to 5;
  // level 5 gives threshold 75, gain -10.
  ApplyRow(&m_params, UniformRow(25 * (1 + level % 3), -5 * (1 + level / 3)));
  SetAptMDirections(&m_params, kAptMDistance1);
  return true;
}

}  // namespace qx
