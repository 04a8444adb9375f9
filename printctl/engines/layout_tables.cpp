/*
 * Holds the layout rows of three models as constexpr arrays and publishes each as a LayoutTable
 * span over its array. In the first row of kRows23, code 'A' places two 1864×1228 images on a
 * 1864×2730 sheet, with the second one 1266 rows down. The sheet's header carries 1, and a lone
 * first image may print without the layout.
 */
#include "engines/layout_tables.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr LayoutRow kRows23[] = {
    {{1864, 2730}, {1864, 1228}, 2, 0, 'A', 1, {1266, 0, 0, 0, 0}, 1},
    {{1864, 2730}, {1864, 1346}, 2, 0, 'A', 2, {1384, 0, 0, 0, 0}, 1},
    {{1864, 1228}, {1864, 626}, 2, 0, 'A', 5, {602, 0, 0, 0, 0}, 0},
    {{1864, 2730}, {1864, 922}, 3, 0, 'B', 3, {1796, 898, 0, 0, 0}, 0},
    {{1864, 2730}, {1864, 674}, 4, 0, 'C', 4, {1950, 1300, 650, 0, 0}, 0},
};

constexpr LayoutRow kRowsR85[] = {
    {{1864, 2454}, {1864, 1218}, 2, 0, 'A', 1, {1236, 0, 0, 0, 0}, 1},
    {{1568, 2190}, {1568, 1076}, 2, 0, 'A', 1, {1114, 0, 0, 0, 0}, 1},
    {{1864, 1218}, {1864, 618}, 2, 0, 'A', 5, {600, 0, 0, 0, 0}, 0},
};

constexpr LayoutRow kRows41[] = {
    {{1864, 2730}, {1864, 1228}, 2, 0, 'A', 1, {1266, 0, 0, 0, 0}, 1},
    {{1864, 1228}, {1864, 626}, 2, 0, 'A', 5, {602, 0, 0, 0, 0}, 0},
};

}  // namespace

constexpr LayoutTable kLayoutTable23{kRows23};
constexpr LayoutTable kLayoutTableR85{kRowsR85};
constexpr LayoutTable kLayoutTable41{kRows41};

QX_PRINTCTL_END
