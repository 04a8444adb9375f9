// Directional sharpening of a 24-bit band: every sample is compared with eight neighbours of its channel,
// half of each difference goes through that direction's response curve, and a quarter of the sum is added
// back. The curves come from the built-in presets (by level and printer series) or from a caller's block.
#pragma once

#include <cstdint>

#include "imaging/apt_m_params.h"
#include "imaging/imaging_types.h"

namespace qx {

class CAptM {
 public:
  CAptM();
  CAptM(const CAptM&) = delete;
  CAptM& operator=(const CAptM&) = delete;

  // The built-in preset for the level and the printer series, in place. 0 for a missing band, a band
  // without pixels or a level the series has no preset for; else 1.
  int DoAptM(QXDBandImageParams* band, int level, int orientation, int seriesId);
  // The same, written into `buffer`, a block of the band's size and layout. Bands of 1 to 3 rows are
  // copied unchanged.
  int DoAptMToBuffer(const QXDBandImageParams* band, uint8_t* buffer, int level, int orientation,
                     int seriesId);
  // The caller's block, turned by the orientation when it is not 0, in place.
  int DoAptMwithParams(QXDBandImageParams* band, const AptMParams* params, int orientation);

  // swap 1 exchanges the low and high branches of every entry; orientation 1 turns every direction half
  // a turn, 2 gives (dy, -dx), 3 gives (-dy, dx).
  void AdjustPreset(int swap, int orientation);

  // The presets fill the block's entries (directions, gains, thresholds) and leave the mode flags. They
  // return false, with the block unchanged, for a level outside their rows.
  bool SetPresetDefault(int level);
  bool SetPresetSeries4(int level);
  bool SetPresetSeries56(int level);
  bool SetPresetSeries78(int level);
  bool SetPresetSeries7Alt(int level);
  bool SetPresetSeries9(int level);
  bool SetPresetSeries9Alt(int level);

  // The ramp flag chooses the smoothing presets of series 7 and 9 and the ramp curves.
  void SetRampFlag(int32_t flag) { m_params.rampFlag = flag; }
  const AptMParams& GetParams() const { return m_params; }

 private:
  bool SelectPreset(int level, int orientation, int seriesId);
  int Filter(const QXDBandImageParams* band, uint8_t* destination);
  void BuildCurves();

  int32_t m_gain;
  int8_t m_curves[kAptMDirections][256];  // index 128 + halved difference
  AptMParams m_params;
};

}  // namespace qx
