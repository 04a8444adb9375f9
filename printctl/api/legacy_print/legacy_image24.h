// The 24-bit image path of the older series' print threads: colour conversion, the caller's table,
// directional sharpening and the row filter, each when asked, on the job's own pixels.
#pragma once

#include <cstdint>

#include "api/legacy_print/legacy_job.h"
#include "profile/build_profile.h"
#include "engines/print_data.h"

QX_PRINTCTL_BEGIN

struct Image24Steps {
  enum class Colour { None, Table1, Table0, Grid1, Grid0 };
  Colour colour = Colour::None;
  int16_t rampLevel = -1;  // the smoothing sharpening of series 7 and 9
  int16_t level = -1;      // the sharpening level as the series adjusts it
  int16_t lineLevel = -1;
  int orientation = 0;
  bool rowFilterTopDown = true;
  int16_t series = 0;
};

// The steps of series 5, 6, 7 and 9 from the job's effect record and 4-series parameters.
Image24Steps Steps24ForSeries(const CPrintData& job, int16_t series, const QX4PrinterParams& params);
// The steps of series 8 and 4, which sharpen across the printer's turned feed.
Image24Steps Steps24Turned(const CPrintData& job, int16_t series);

// 0; 202 when a working object cannot be had, 1 when a step fails.
int32_t RunImage24(CPrintData& job, const Image24Steps& steps, const LegacyTrace& trace);

QX_PRINTCTL_END
