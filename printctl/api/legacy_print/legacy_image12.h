// The 12-bit image path of the older series' print threads: the 24-bit steps that the filter chain
// takes, then gamma conversion and the WMAM filter into a 16-bit band of the page, which the job keeps
// (wmamBuf) until it is sent.
#pragma once

#include <cstdint>

#include "api/legacy_print/legacy_job.h"
#include "profile/build_profile.h"
#include "engines/print_data.h"

QX_PRINTCTL_BEGIN

// The preset code of a matte or multipanel page.
inline constexpr int kWmamCodeOvercoat = 259;
inline constexpr int16_t kOvercoatMatte = 258;
inline constexpr uint32_t kMultipanelVersion = BuildProfile::kMultipanelVersion;
inline constexpr uint32_t kFlagMultipanel = 0x800;

// An effect record of the build's matte version that asks for the matte over-coat.
bool IsMatteJob(const CPrintData& job);
// A page of several panels.
bool IsMultipanelJob(const CPrintData& job);

struct Image12Steps {
  int16_t series = 0;
  bool matte = false;
  // Series 10 printers without the media presets take the plain ones; the sorter thread always the
  // media's.
  bool mayUsePlainPresets = true;
  // A multipanel page takes the over-coat preset (series 12 and the sorter printers).
  bool multipanelPreset = false;
};

// 0 and `band16` describing the job's 16-bit band; else the step's code. Where the build frees a job's
// pixels once used, the 24-bit copy is gone afterwards and the band has no pixels.
int32_t RunImage12(CPrintData& job, const Image12Steps& steps, QXDBandImageParams* band16, const LegacyTrace& trace);

QX_PRINTCTL_END
