// Helpers of the print-job tests: the jobs' completion callbacks
// (engines/job_completion_test_support.h), and a job placed straight into a printer's print list, as
// the layout stages would leave it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engines/job_completion_test_support.h"
#include "profile/build_exports.h"
#include "link/link_globals.h"

namespace qx::testing {

// A job registered on the printer's deck and moved into its print list; its sequence id.
inline int32_t JobInPrintList(int32_t slot, int32_t group, int32_t status) {
  int32_t kind = 0, seqId = -1;
  if (!printctl::g_printJobInfoList.RegisterJob(slot, group, &kind, &seqId, 8)) return -1;
  if (!printctl::g_printJobInfoList.WaitToStart(slot, seqId, 0)) return -1;
  if (!printctl::g_printJobInfoList.MoveJob_WaitingToPrint(slot, seqId, 0, 0, 0)) return -1;
  printctl::g_printJobInfoList.SetJobStatus(slot, seqId, status);
  return seqId;
}

}  // namespace qx::testing
