// The sorter steps of a print job of a printer that works with a sorter: the job owns a link to its
// printer's sorter while it runs, and makes, checks and removes its sorter job through it. Each step
// opens the sorter for its exchange and closes it again, so the sorter exports reach it meanwhile.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "engines/print_data.h"
#include "link/sorter/usb_sorter_ctrl.h"

QX_PRINTCTL_BEGIN

// How long a job step waits for the sorter's port to be free.
inline constexpr uint32_t kSorterJobOpenTimeout = 30000;

// The job's link to sorterIdInfo's sorter: 0, or 202 when it cannot be made.
int32_t CreateLinkedSorterCtrl(CPrintData& job);
int32_t DeleteLinkedSorterCtrl(CPrintData& job);
// The job's sorter link, or null when it has none.
CUSBSorterCtrl* LinkedSorterCtrl(CPrintData& job);

// The sorter's result for the job's printer as CheckLinkedSorterStatus gives it; 1 without a link.
int32_t CheckLinkedSorter(CPrintData& job);
// Creates the sorter job of jobNo from the job's print parameters: 0 or the link's last error (201
// for a record that cannot make one); 1 without a link.
int32_t SendSorterParams(CPrintData& job);
// Removes the sorter job after a failed step: 0 or the link's last error; 1 without a link.
int32_t DeleteLinkedSorterJob(CPrintData& job);

QX_PRINTCTL_END
