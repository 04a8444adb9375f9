// The thread of a 4-series print job: parameters, image, print-out and the wait until the printer's
// memory has freed the job's frame, reported to the caller's QX4PrintCallback as its last action.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

class CPrintData;

// The job's print: 0, or the failure, with `printFlag` 1 when the failure came after the print-out.
int32_t RunQxu4Job(CPrintData& data, int32_t* printFlag);

// `arg`: the job's CPrintData, listed and counted (StartJobThread). Removes and deletes it, then calls
// its callback. Exit code 0.
uint32_t thread_QXU4Print(void* arg);
// `arg`: the QX4PrintCallback of a job whose data could not be made, called with (202, 0, -1, -1).
uint32_t thread_QXU4PrintAllocError(void* arg);

QX_PRINTCTL_END
