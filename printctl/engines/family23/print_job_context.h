// The working record of a job on its print thread in the build being compiled: the full build's
// carries layout rows, the second build's the two-image sheet.
#pragma once
#if defined(QX_BUILD_PROFILE_SECOND)
#include "engines/second/print_job_context_two_image_sheet.h"
#else
#include "engines/family23/print_job_context_layout_rows.h"
#endif
