// The 23 family's image effect: a 24-bit band into 16-bit samples, corrected line by line with a
// recursive table-driven filter, and the reverse/skip judgement over four regions of the result.
#pragma once

#include <cstdint>
#include <vector>

#include "effect_csv_reader.h"
#include "effect_params.h"
#include "effect_tables.h"
#include "imaging_types.h"
#include "region_count.h"

namespace qx {

// Holds the state of one DoEffect run; made on the caller's stack for one band.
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
  int JudgeRegion(const QXDBandImageParams* band16, const EffectParams* params, int type, int sizeKind,
                  int topDown, const EffectStatisticsSink& statistics = {});
  // Both judgements of one size kind from one pass over the band: into *reverse what JudgeRegion gives
  // for type 1 and into *skip what it gives for type 2, each only where its pointer is set; the
  // statistics of the reverse judgement come first.
  void JudgeRegions(const QXDBandImageParams* band16, const EffectParams* params, int sizeKind, int topDown,
                    int* reverse, int* skip, const EffectStatisticsSink& statistics = {});

 private:
  bool Allocate();
  void ReleaseBuffers();
  void LoadWindowRow(double* row, const uint8_t* line) const;
  void RotateWindow(bool nextLoads);
  void FirstPass();
  void SecondPass();
  void ThirdPass();
  void StoreLine(uint8_t* line);

  const EffectParams* params_ = nullptr;
  int kernel_ = -1;
  int width_ = 0;
  int height_ = 0;
  int samples_ = 0;  // 3 x width
  int line_ = 0;
  double j0_ = 1, j1_ = 1, j2_ = 0, j32_ = 0, j43_ = 0, j4_ = 0;
  double responseIn_[2 * kEffectBins] = {};   // E0 then E1, indexed by a difference's signed bin
  double responseOut_[2 * kEffectBins] = {};  // E2 then E3

  // The line window as exact doubles of the 16-bit samples (rows of 3W + 6, one replicated pixel at each
  // end); the rows are rotated instead of moved, each pointer is at the row's first own sample.
  std::vector<double> windowBlock_;
  double* window_[kEffectWindowRows] = {};
  std::vector<double> state_;
  std::vector<double> work_;         // 3W + 18: three replicated pixels at each end
  std::vector<double> output_;       // the first pass's y
  std::vector<double> terms_;        // the window sums of the line
  std::vector<double> kernelTerms_;  // the kernel sums (with a kernel only)
  std::vector<double> seconds_;      // e of each sample
  std::vector<int> signedBins_;      // a response bin of each sample
  std::vector<double> values_;       // offset + y, clamped
  std::vector<uint8_t> bins_;        // the level bin of each value
  std::vector<uint16_t> stored_;     // the line as written
  std::vector<double> means_;        // mean bin of each processed line, 3 a line
  double factor_[3] = {1, 1, 1};
  int histogram_[3][kEffectBins] = {};
  double average_[3][kEffectBins] = {};
  double scaled_[3][kEffectBins] = {};  // average x factor of the line
};

}  // namespace qx
