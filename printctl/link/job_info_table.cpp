#include "link/job_info_table.h"

#include "link/library_mutex_set.h"
#include "link/qxddat_section.h"
#include "link/section_holders.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {

using Slots = JobInfo[kJobInfoSlots];

constexpr int32_t kFreeJobNo = -1;

bool Taken(const JobInfo& info) { return info.jobNo != kFreeJobNo; }
bool UsesBothFrames(const JobInfo& info) { return info.usedFrameNum >= 2; }

JobInfo FreeJobInfo() {
  JobInfo info;
  InitJobInfo(info);
  return info;
}

// The slot of `jobNo`, or -1. A free slot holds no job, whatever number is asked for.
int32_t FindSlot(const Slots& slots, int32_t jobNo) {
  if (jobNo == kFreeJobNo) return -1;
  for (int32_t i = 0; i < kJobInfoSlots; ++i) {
    if (slots[i].jobNo == jobNo) return i;
  }
  return -1;
}

bool HasRoom(const Slots& slots, int32_t frames) {
  return !Taken(slots[2]) && !(frames >= 2 && Taken(slots[1]));
}

// Removes the job; the jobs behind it move forward as far as their frames allow.
bool RemoveJob(Slots& s, int32_t jobNo) {
  const JobInfo kFree = FreeJobInfo();
  switch (FindSlot(s, jobNo)) {
    case 0:
      if (!Taken(s[1])) {
        s[0] = Taken(s[2]) ? s[2] : kFree;
        s[2] = kFree;
      } else if (UsesBothFrames(s[0]) || !Taken(s[2]) || UsesBothFrames(s[2])) {
        s[0] = s[1];
        s[1] = kFree;
      } else {
        s[0] = s[1];
        s[1] = s[2];
        s[2] = kFree;
      }
      return true;
    case 1:
      if (Taken(s[2]) && !UsesBothFrames(s[2])) {
        s[1] = s[2];
        s[2] = kFree;
      } else {
        s[1] = kFree;
      }
      return true;
    case 2:
      s[2] = kFree;
      return true;
    default:
      return false;
  }
}

}  // namespace

// A job whose process ended without deleting it would hold its frames, and every job behind it, for ever.
void RemoveEndedJobs(int32_t usbNo, JobInfo (&slots)[kJobInfoSlots]) {
  for (int32_t i = kJobInfoSlots - 1; i >= 0; --i) {
    const int32_t jobNo = slots[i].jobNo;
    if (Taken(slots[i]) && !IsSectionHolderAlive(HolderKey(HolderTable::JobInfo, usbNo, jobNo))) {
      RemoveJob(slots, jobNo);
    }
  }
}

void InitJobInfo(JobInfo& info) { info = JobInfo{kFreeJobNo, BuildProfile::kJobStatus.free, 0}; }

bool RegistJobInfo(const QXDIDinfo& idInfo, int32_t& jobNo, int32_t usedFrameNum) {
  const int32_t usbNo = idInfo.usbNo;
  if (!IsUsbNo(usbNo)) return false;
  TableLock lock(kJobInfoMutexId);
  if (!lock) return false;
  Slots& s = lock.section().JobInfoTable[usbNo];
  RemoveEndedJobs(usbNo, s);
  if (!HasRoom(s, usedFrameNum)) return false;
  JobInfo* target;
  int32_t number;
  if (!Taken(s[0])) {
    target = &s[0];
    number = 0;
  } else if (!UsesBothFrames(s[0]) && usedFrameNum < 2) {
    target = Taken(s[1]) ? &s[2] : &s[1];
    number = Taken(s[1]) ? s[1].jobNo + 1 : s[0].jobNo + 1;
  } else {
    target = &s[2];
    number = s[0].jobNo + 1;
  }
  HoldJobEntry(HolderKey(HolderTable::JobInfo, usbNo, number));
  *target = JobInfo{number, 1, usedFrameNum};
  jobNo = number;
  return true;
}

bool SetJobInfoStatus(int32_t status, int32_t usbNo, int32_t jobNo) {
  if (!IsUsbNo(usbNo)) return false;
  TableLock lock(kJobInfoMutexId);
  if (!lock) return false;
  Slots& s = lock.section().JobInfoTable[usbNo];
  const int32_t slot = FindSlot(s, jobNo);
  if (slot < 0) return false;
  s[slot].status = status;
  return true;
}

// Reads, too, take the lock: a job being deleted moves the ones behind it up, and a read in between
// would see one job twice or miss it.
bool GetJobInfo(JobInfo& info, int32_t usbNo, int32_t jobNo) {
  if (!IsUsbNo(usbNo)) return false;
  TableLock lock(kJobInfoMutexId);
  if (!lock) return false;
  Slots& s = lock.section().JobInfoTable[usbNo];
  RemoveEndedJobs(usbNo, s);
  const int32_t slot = FindSlot(s, jobNo);
  if (slot < 0) return false;
  info = s[slot];
  return true;
}

bool GetUsedFrameNum(int32_t& frames, int32_t usbNo, int32_t jobNo) {
  JobInfo info;
  if (!GetJobInfo(info, usbNo, jobNo)) return false;
  frames = info.usedFrameNum;
  return true;
}

bool DeleteJobInfo(int32_t usbNo, int32_t jobNo) {
  if (!IsUsbNo(usbNo)) return false;
  bool removed = false;
  {
    TableLock lock(kJobInfoMutexId);
    if (!lock) return false;
    Slots& s = lock.section().JobInfoTable[usbNo];
    RemoveEndedJobs(usbNo, s);
    removed = RemoveJob(s, jobNo);
    // Under the lock: once it is let go the number can be given to a new job, whose holding a late
    // release would take away.
    ReleaseJobEntry(HolderKey(HolderTable::JobInfo, usbNo, jobNo));
  }
  return removed;
}

bool GetBeforeJobInfo(JobInfo& info, int32_t usbNo, int32_t jobNo) {
  if (!IsUsbNo(usbNo)) return false;
  TableLock lock(kJobInfoMutexId);
  if (!lock) return false;
  Slots& s = lock.section().JobInfoTable[usbNo];
  RemoveEndedJobs(usbNo, s);
  switch (FindSlot(s, jobNo)) {
    case 0:
      info = FreeJobInfo();
      return true;
    case 1:
      info = s[0];
      return true;
    case 2:
      info = (UsesBothFrames(s[0]) || UsesBothFrames(s[2])) ? s[0] : s[1];
      return true;
    default:
      return false;
  }
}

bool GetBeforeJobInfoStatus(int32_t& status, int32_t usbNo, int32_t jobNo) {
  JobInfo info;
  const bool found = GetBeforeJobInfo(info, usbNo, jobNo);
  status = found ? info.status : 0;
  return found;
}

bool GetBeforeJobInfoFrames(int32_t& frames, int32_t usbNo, int32_t jobNo) {
  JobInfo info;
  if (!GetBeforeJobInfo(info, usbNo, jobNo)) return false;
  frames = info.usedFrameNum;
  return true;
}

void ResetJobInfos() {
  TableLock lock(kJobInfoMutexId);
  if (!lock) return;
  for (auto& slots : lock.section().JobInfoTable) {
    for (JobInfo& info : slots) InitJobInfo(info);
  }
}

QX_PRINTCTL_END
