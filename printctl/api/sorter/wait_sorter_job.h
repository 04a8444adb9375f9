// Following a printed job at the sorter until the sorter has sorted it.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "engines/print_data.h"

QX_PRINTCTL_BEGIN

// A sorter whose job shows neither a new state nor a new sheet for this long is taken for stuck.
inline constexpr uint32_t kSorterJobStallTimeout = 180000;
inline constexpr uint32_t kSorterJobPollPeriod = 100;
// The job's JobInfo status once the sorter works on it.
inline constexpr int32_t kJobInfoSorting = 8;

// Polls the sorter job of jobNo until the sorter reports it finished, then ends it there: 0. The
// sheets the sorter counted go to `tag` (may be null) at each poll. 1 without the job's sorter link
// or printer controller, or when the sorter no longer knows the job; the sorter's job error, or the
// printer's error behind a failed sheet; 102 when the sorter stalls; a link fault.
int32_t WaitSorterJob(CPrintData& job, int32_t* tag);

QX_PRINTCTL_END
