// The matte plane of a series-12 job with a matte over-coat: a raw 16-bit file beside the library,
// the panel's own for a multipanel page.
#pragma once

#include <cstdint>

#include "api/legacy_print/legacy_job.h"
#include "profile/build_profile.h"
#include "engines/print_data.h"
#include "link/series4k/usb_printer_ctrl4k.h"

QX_PRINTCTL_BEGIN

inline constexpr const char* kMatteFileName = "V47MATTE.raw";
inline constexpr const char* kMatteFileNameMultipanel = "V47MAT01.raw";

// Loads the job's matte plane and sends it: 0, the load's code ("LoadMatteImage"), or the
// controller's last error ("SendMatteImage").
int32_t SendJobMatte(CPrintData& job, CUSBPrinterCtrl4k& ctrl, const LegacyTrace& trace);

QX_PRINTCTL_END
