// The job queue of the older series: three jobs per printer, placed by the print frames they use.
// Slot 1 is the first job, slot 2 the job that shares the printer's two frames with it, slot 3 the
// one job that waits behind them.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "link/qxddat.h"
#include "qx_types.h"

QX_PRINTCTL_BEGIN

// A free record, which is also what the job ahead of the first job reads as.
void InitJobInfo(JobInfo& info);

// Takes a slot for a new job of `idInfo.usbNo` that uses `usedFrameNum` frames; false when the
// printer has no room for it.
bool RegistJobInfo(const QXDIDinfo& idInfo, int32_t& jobNo, int32_t usedFrameNum);
bool SetJobInfoStatus(int32_t status, int32_t usbNo, int32_t jobNo);
// The getters read without locking.
bool GetJobInfo(JobInfo& info, int32_t usbNo, int32_t jobNo);
bool GetUsedFrameNum(int32_t& frames, int32_t usbNo, int32_t jobNo);
// Removes the job; the jobs behind it move forward as far as their frames allow.
bool DeleteJobInfo(int32_t usbNo, int32_t jobNo);
bool GetBeforeJobInfo(JobInfo& info, int32_t usbNo, int32_t jobNo);
// On failure `status` becomes 0.
bool GetBeforeJobInfoStatus(int32_t& status, int32_t usbNo, int32_t jobNo);
// On failure `frames` is left as it was.
bool GetBeforeJobInfoFrames(int32_t& frames, int32_t usbNo, int32_t jobNo);
void ResetJobInfos();
// Under the table's mutex: removes the printer's jobs whose process ended without deleting them.
void RemoveEndedJobs(int32_t usbNo, JobInfo (&slots)[kJobInfoSlots]);

QX_PRINTCTL_END
