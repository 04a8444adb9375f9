// The reverse/skip judgement: bright samples in four regions of the corrected band.
#include <cstdio>

#include "band_layout.h"
#include "image_effect23.h"

namespace qx {
namespace {

struct RegionRule {
  int level;
  int count;
  int alone;
  int support;
};

// The counts of region r (0..3) meet its count and, alone or with another region's support, qualify.
bool Qualifies(int r, const long c[4], const RegionRule rule[4]) {
  if (c[r] < rule[r].count) return false;
  if (c[r] >= rule[r].alone) return true;
  // Regions 1 and 2 (the side strips) take support only from the middle regions 3 and 4.
  for (int other = 0; other < 4; ++other) {
    if (other == r || (r < 2 && other < 2)) continue;
    if (c[other] >= rule[other].support) return true;
  }
  return false;
}

}  // namespace

int CImageEffect23::JudgeRegion(const QXDBandImageParams* band16, const EffectParams* params, int type,
                                int sizeKind, int topDown, const EffectStatisticsSink& statistics) {
  BandLayout band;
  if ((type != 1 && type != 2) || (sizeKind != 1 && sizeKind != 2) || params == nullptr ||
      GetBandLayout(band16, 6, &band) != BandStatus::Ok) {
    return 0;
  }
  const int32_t* set = params->N + kEffectRegionSetSize * (2 * (type - 1) + (sizeKind - 1));
  const int32_t x1 = set[0];
  const int32_t x2 = set[1];
  const int32_t y = set[2];
  RegionRule rule[4];
  for (int r = 0; r < 4; ++r) {
    rule[r] = RegionRule{set[3 + 4 * r], set[4 + 4 * r], set[5 + 4 * r], set[6 + 4 * r]};
  }
  const int32_t w = band.width;
  const int32_t h = band.height;
  const QXRect regions[4] = {{0, 0, x1, h}, {x2, 0, w, h}, {x1, y, x2, h}, {x1, 0, x2, y}};
  long counts[4][3];  // region, channel
  for (int r = 0; r < 4; ++r) {
    CountPixelsAtOrAbove(band16, topDown, regions[r], rule[r].level, counts[r]);
  }
  if (statistics) {
    static constexpr char kChannelNames[3] = {'Y', 'M', 'C'};
    for (int c = 0; c < 3; ++c) {
      char text[128];
      std::snprintf(text, sizeof text, "%c %c=%ld,%ld,%ld,%ld\n", kChannelNames[c], type == 1 ? 'r' : 's',
                    counts[0][c], counts[1][c], counts[2][c], counts[3][c]);
      statistics(text);
    }
  }
  for (int c = 0; c < 3; ++c) {
    const long channel[4] = {counts[0][c], counts[1][c], counts[2][c], counts[3][c]};
    for (int r = 0; r < 4; ++r) {
      if (Qualifies(r, channel, rule)) return 0;
    }
  }
  return 1;
}

}  // namespace qx
