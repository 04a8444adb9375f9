// The library's shared and caller-facing records with their size and offset checks, compiled for the
// 32-bit target. The two sources that hold checks of their own are compiled beside it.
#include <cstdint>

#include "engines/dll_func.h"
#include "engines/layout_row.h"
#include "imaging/apt_m_params.h"
#include "imaging/imaging_types.h"
#include "link/family23/printer_info_block23.h"
#include "link/family23/usb_printer23.h"
#include "link/library_mutex_set.h"
#include "link/print_job_record.h"
#include "link/qxddat.h"

static_assert(sizeof(void*) == 4 && UINTPTR_MAX == 0xFFFFFFFFu, "built with 32-bit pointers");
