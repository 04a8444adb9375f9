// Counting bright samples in parts of a 16-bit band, and the statistics sink of the reverse/skip judgement.
#pragma once

#include <functional>

#include "imaging/imaging_types.h"

namespace qx {

// Receives each statistics line; empty when that debug output is off.
using EffectStatisticsSink = std::function<void(const char* text)>;

// Per channel, the samples at or above `level` in columns max(x0, 0) .. min(x1, W) - 1 and rows
// max(y0, 0) .. min(y1, H) - 1 (rows from the top when topDown is set, else from the bottom). 1; 0 with
// the counts zeroed when the band is missing, empty or has a stride too short for its width.
int CountPixelsAtOrAbove(const QXDBandImageParams* band16, int topDown, const QXRect& rect, int level, long counts[3]);

// A rectangle of a band and the level its samples are counted at.
struct RegionQuery {
  QXRect rect;
  int level;
};

// CountPixelsAtOrAbove for each of `count` queries into counts[query], all of them in one pass over the
// band's rows, in strips on the imaging threads (the counts do not depend on their number).
int CountRegions(const QXDBandImageParams* band16, int topDown, const RegionQuery* queries, int count,
                 long (*counts)[3]);

}  // namespace qx
