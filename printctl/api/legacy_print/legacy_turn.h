// Series 4 sharpens across its feed: a job the printer would turn is turned here instead, so that
// the sharpening runs along the printed rows.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "engines/print_data.h"

QX_PRINTCTL_BEGIN

// The band a quarter turn counter-clockwise on a page `pageWidth` wide, as the job's image; the part
// of the band beyond the page's sides is left out. 0; 201 when nothing of it lies on the page; 202
// when a buffer cannot be had.
int32_t TurnJobImage(CPrintData& job, int32_t pageWidth);

QX_PRINTCTL_END
