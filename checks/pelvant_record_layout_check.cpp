// The second build's shared records with their size and offset checks, compiled for the 32-bit
// target: the section and the print-job record have the same layout everywhere.
#include <cstdint>

#include "link/library_mutex_set.h"
#include "link/print_job_record.h"
#include "link/qxddat.h"

static_assert(sizeof(void*) == 4 && UINTPTR_MAX == 0xFFFFFFFFu, "built with 32-bit pointers");
static_assert(sizeof(qx::printctl::QXDDAT) == qx::printctl::SecondBuild::kSection.size);
