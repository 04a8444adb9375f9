// The 23 family's image effect: a 24-bit band into 16-bit samples, corrected line by line with a
// recursive table-driven filter, and the reverse/skip judgement over four regions of the result.
#pragma once

#include <cstdint>

#include "imaging/effect_csv_reader.h"
#include "imaging/effect_params.h"
#include "imaging/effect_tables.h"
#include "imaging/imaging_types.h"
#include "imaging/region_count.h"

namespace qx {

// Made on the caller's stack for one band; a DoEffect run keeps its working state to itself.
class CImageEffect23 {
 public:
  CImageEffect23();
  virtual ~CImageEffect23();

  // True exactly when ReadEffectParameterCsv returns 0.
  bool LoadParameterFile(const char* path, EffectParams* params);

  // Corrects the 16-bit band src into dst (the engines pass the same band) with kernel min(level, 8), no
  // kernel pass for a negative level, from the top row down when topDown is set, else from the bottom
  // up. 1 done; 0 with dst unchanged when a band is missing, empty, too short a stride, the bands differ
  // in size, J[0] or J[1] is below 1, or the buffers cannot be allocated.
  int DoEffect(const QXDBandImageParams* src, QXDBandImageParams* dst, const EffectParams* params, int level,
               int topDown);

  // Type 1 (reverse) or 2 (skip), size kind 1 or 2. 1 when no region qualifies; 0 when one does or the
  // type or size kind is not valid. Each counted judgement sends three lines to `statistics` if set.
  int JudgeRegion(const QXDBandImageParams* band16, const EffectParams* params, int type, int sizeKind, int topDown,
                  const EffectStatisticsSink& statistics = {});
  // Both judgements of one size kind from one pass over the band: into *reverse what JudgeRegion gives
  // for type 1 and into *skip what it gives for type 2, each only where its pointer is set; the
  // statistics of the reverse judgement come first.
  void JudgeRegions(const QXDBandImageParams* band16, const EffectParams* params, int sizeKind, int topDown,
                    int* reverse, int* skip, const EffectStatisticsSink& statistics = {});
};

}  // namespace qx
