// Searches and removals over one printer's record of the shared job list, the same in every build
// whatever the record's shape; for the job list's own files.
#pragma once

#include <algorithm>
#include <cstdint>

#include "profile/build_profile.h"
#include "link/print_job_record.h"

QX_PRINTCTL_BEGIN

namespace job_record {

inline constexpr int32_t kFreeStatus = BuildProfile::kJobStatus.free;
inline constexpr uint32_t kMovePollMs = 500;

// The last used index of a list, kept within the list even if the record was damaged.
inline int32_t LastIndex(int32_t last, int32_t capacity) { return std::clamp(last, -1, capacity - 1); }

inline bool IsGroup(int32_t group) { return group >= 0 && group < kHeldGroups; }

inline WaitingJobEntry FreeWaitingEntry() { return WaitingJobEntry{-1, 0, 0, 0}; }

// Ids of free entries are -1, which names no job.
inline int32_t FindPrint(const PrintJobRecord& record, int32_t jobId) {
  if (jobId == -1) return -1;
  for (int32_t i = 0; i <= LastIndex(record.printLast, kPrintListCapacity); ++i) {
    if (record.printList[i].jobId == jobId) return i;
  }
  return -1;
}

inline int32_t FindWaiting(const PrintJobRecord& record, int32_t seqId) {
  if (seqId == -1) return -1;
  for (int32_t i = 0; i <= LastIndex(record.waitLast, kWaitingCapacity); ++i) {
    if (record.waiting[i].seqId == seqId) return i;
  }
  return -1;
}

inline int32_t FindWaitingGroup(const PrintJobRecord& record, int32_t groupNo) {
  for (int32_t i = 0; i <= LastIndex(record.waitLast, kWaitingCapacity); ++i) {
    if (record.waiting[i].groupNo == groupNo) return i;
  }
  return -1;
}

inline void RemoveWaiting(PrintJobRecord& record, int32_t index) {
  const int32_t last = LastIndex(record.waitLast, kWaitingCapacity);
  std::copy(record.waiting + index + 1, record.waiting + last + 1, record.waiting + index);
  record.waiting[last] = FreeWaitingEntry();
  record.waitLast = last - 1;
}

}  // namespace job_record

QX_PRINTCTL_END
