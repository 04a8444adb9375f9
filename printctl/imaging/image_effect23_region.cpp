// The reverse/skip judgement: bright samples in four regions of the corrected band.
#include <cstdio>

#include "imaging/band_layout.h"
#include "imaging/image_effect23.h"

namespace qx {
namespace {

struct RegionRule {
  int level;
  int count;
  int alone;
  int support;
};

// The regions and rules of one judgement (type 1 or 2, size kind 1 or 2) on a band of w x h.
struct RegionSet {
  int type;
  RegionRule rule[4];
  QXRect regions[4];
};

RegionSet ReadRegionSet(const EffectParams& params, int type, int sizeKind, int32_t w, int32_t h) {
  const int32_t* set = params.N + kEffectRegionSetSize * (2 * (type - 1) + (sizeKind - 1));
  const int32_t x1 = set[0];
  const int32_t x2 = set[1];
  const int32_t y = set[2];
  RegionSet out{type, {}, {{0, 0, x1, h}, {x2, 0, w, h}, {x1, y, x2, h}, {x1, 0, x2, y}}};
  for (int r = 0; r < 4; ++r) {
    out.rule[r] = RegionRule{set[3 + 4 * r], set[4 + 4 * r], set[5 + 4 * r], set[6 + 4 * r]};
  }
  return out;
}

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

// The judgement of a set from its regions' counts (region, channel): 1 when no region qualifies.
int Judge(const RegionSet& set, const long (*counts)[3], const EffectStatisticsSink& statistics) {
  if (statistics) {
    static constexpr char kChannelNames[3] = {'Y', 'M', 'C'};
    for (int c = 0; c < 3; ++c) {
      char text[128];
      std::snprintf(text, sizeof text, "%c %c=%ld,%ld,%ld,%ld\n", kChannelNames[c], set.type == 1 ? 'r' : 's',
                    counts[0][c], counts[1][c], counts[2][c], counts[3][c]);
      statistics(text);
    }
  }
  for (int c = 0; c < 3; ++c) {
    const long channel[4] = {counts[0][c], counts[1][c], counts[2][c], counts[3][c]};
    for (int r = 0; r < 4; ++r) {
      if (Qualifies(r, channel, set.rule)) return 0;
    }
  }
  return 1;
}

bool Judgeable(const QXDBandImageParams* band16, const EffectParams* params, int sizeKind, BandLayout* band) {
  return (sizeKind == 1 || sizeKind == 2) && params != nullptr && GetBandLayout(band16, 6, band) == BandStatus::Ok;
}

}  // namespace

int CImageEffect23::JudgeRegion(const QXDBandImageParams* band16, const EffectParams* params, int type, int sizeKind,
                                int topDown, const EffectStatisticsSink& statistics) {
  int result = 0;
  if (type == 1) JudgeRegions(band16, params, sizeKind, topDown, &result, nullptr, statistics);
  if (type == 2) JudgeRegions(band16, params, sizeKind, topDown, nullptr, &result, statistics);
  return result;
}

void CImageEffect23::JudgeRegions(const QXDBandImageParams* band16, const EffectParams* params, int sizeKind,
                                  int topDown, int* reverse, int* skip, const EffectStatisticsSink& statistics) {
  int* const results[2] = {reverse, skip};
  BandLayout band;
  if (!Judgeable(band16, params, sizeKind, &band)) {
    for (int* result : results) {
      if (result != nullptr) *result = 0;
    }
    return;
  }
  RegionSet sets[2];
  RegionQuery queries[8];
  int judged = 0;
  for (int type = 1; type <= 2; ++type) {
    if (results[type - 1] == nullptr) continue;
    sets[judged] = ReadRegionSet(*params, type, sizeKind, band.width, band.height);
    for (int r = 0; r < 4; ++r)
      queries[4 * judged + r] = RegionQuery{sets[judged].regions[r], sets[judged].rule[r].level};
    ++judged;
  }
  long counts[8][3];  // query (judgement x region), channel
  CountRegions(band16, topDown, queries, 4 * judged, counts);
  for (int j = 0; j < judged; ++j) *results[sets[j].type - 1] = Judge(sets[j], counts + 4 * j, statistics);
}

}  // namespace qx
