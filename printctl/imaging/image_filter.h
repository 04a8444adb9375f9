// The colour and sharpness stages strung together for one band: 3D colour table, LUT, directional
// sharpening and the row filter for 24-bit output, or gamma conversion and the WMAM filter for the
// printer series that take 12-bit data.
#pragma once

#include <cstdint>
#include <memory>

#include "imaging/apt_m.h"
#include "imaging/apt_m_params.h"
#include "imaging/imaging_types.h"
#include "imaging/wmam.h"
#include "imaging/wmam_params.h"

namespace qx {

class CImageFilter {
 public:
  CImageFilter();
  virtual ~CImageFilter();
  CImageFilter(const CImageFilter&) = delete;
  CImageFilter& operator=(const CImageFilter&) = delete;

  // The 768-byte table in red, green, blue order, in place. 0, or 2 for a missing table or band, or a
  // band without width, height or stride.
  static int ApplyLUT(QXDBandImageParams* band, const uint8_t* table);
  static bool IsSeries8(int seriesId);

  // A ColorTable3D image, a LUT and a sharpening block, each when given, in that order. 0 ok, 3 failure.
  int DoConvert(QXDBandImageParams* band, const uint8_t* colorTable3D, const uint8_t* lut, const AptMParams* aptm,
                int orientation);
  // The pipeline of the older series' send-image export; a negative selection or level skips its step.
  // The series is the one of the printer id. 0 ok, 1 failure (the band keeps the steps done before).
  int DoConvert(QXDBandImageParams* band, int16_t colorSelection, const uint8_t* lut, int16_t firstLevel,
                int16_t secondLevel, int16_t lineLevel, int printMode, int printerId, int seriesId);
  // The 12-bit path from a 24-bit band into a 16-bit band of the same bounds. 0 ok, 1 conversion or filter
  // failure, 3 no filter object.
  int DoWMAM(const QXDBandImageParams* band24, QXDBandImageParams* band16, const WMAMParams* params,
             QXImageSize size);

 private:
  bool Colour(QXDBandImageParams* band, int16_t colorSelection, int seriesId);
  bool Sharpen(QXDBandImageParams* band, int level, int orientation, int seriesId, bool ramp);

  std::unique_ptr<CAptM> m_pAptM;  // set only while a DoConvert runs
  std::unique_ptr<CWMam> m_pWMam;  // set only while DoWMAM runs
};

}  // namespace qx
