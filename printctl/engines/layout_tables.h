// The layout tables built into the library, one per model: which image sizes share a sheet, and
// where on the sheet each image lies.
#pragma once

#include "profile/build_profile.h"
#include "engines/layout_row.h"

QX_PRINTCTL_BEGIN

extern const LayoutTable kLayoutTable23;
extern const LayoutTable kLayoutTableR85;
extern const LayoutTable kLayoutTable41;
extern const LayoutTable kLayoutTable16;

QX_PRINTCTL_END
