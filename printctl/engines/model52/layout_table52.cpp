#include "engines/model52/layout_table52.h"

QX_PRINTCTL_BEGIN

namespace {

// Two, three and four images of one width, stacked down the sheet.
constexpr LayoutRow52 kRows52[] = {
    {{1852, 1226}, {1852, 625}, 2, 65, -1, {601, 0, 0, 0, 0, 0}, 1, {613, 0, 0, 0, 0, 0, 0, 0}, {}},
    {{1852, 2724}, {1852, 924}, 3, 66, -1, {1800, 900, 0, 0, 0, 0}, 2, {912, 1812, 0, 0, 0, 0, 0, 0}, {}},
    {{1852, 2628}, {1852, 675}, 4, 67, -1, {1953, 1302, 651, 0, 0, 0}, 3, {663, 1314, 1965, 0, 0, 0, 0, 0}, {}},
};

}  // namespace

const std::span<const LayoutRow52> kLayoutTable52{kRows52};

QX_PRINTCTL_END
