#include "link/print_job_info_list23.h"

#include <algorithm>

#include "clock.h"
#include "link/qxddat_section.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr int32_t kFreeStatus = BuildProfile::kJobStatus.free;
constexpr uint32_t kMovePollMs = 500;

// The last used index of a list, kept within the list even if the record was damaged.
int32_t LastIndex(int32_t last, int32_t capacity) { return std::clamp(last, -1, capacity - 1); }

bool IsGroup(int32_t group) { return group >= 0 && group < kHeldGroups; }

PrintJobEntry FreePrintEntry() { return PrintJobEntry{-1, kFreeStatus, 0, PrintEndInfo{}}; }
WaitingJobEntry FreeWaitingEntry() { return WaitingJobEntry{-1, 0, 0, 0}; }

void ResetGroup(HeldJobGroup& group) { group = HeldJobGroup{-1, 0, -1, 0, 0}; }

void InitRecord(PrintJobRecord& record) {
  record.printLast = -1;
  std::fill(std::begin(record.printList), std::end(record.printList), FreePrintEntry());
  record.registered = 0;
  record.lastSeqId = -1;
  record.waitLast = -1;
  std::fill(std::begin(record.waiting), std::end(record.waiting), FreeWaitingEntry());
  for (HeldJobGroup& group : record.held) ResetGroup(group);
}

// Ids of free entries are -1, which names no job.
int32_t FindPrint(const PrintJobRecord& record, int32_t jobId) {
  if (jobId == -1) return -1;
  for (int32_t i = 0; i <= LastIndex(record.printLast, kPrintListCapacity); ++i) {
    if (record.printList[i].jobId == jobId) return i;
  }
  return -1;
}

int32_t FindWaiting(const PrintJobRecord& record, int32_t seqId) {
  if (seqId == -1) return -1;
  for (int32_t i = 0; i <= LastIndex(record.waitLast, kWaitingCapacity); ++i) {
    if (record.waiting[i].seqId == seqId) return i;
  }
  return -1;
}

int32_t FindWaitingGroup(const PrintJobRecord& record, int32_t groupNo) {
  for (int32_t i = 0; i <= LastIndex(record.waitLast, kWaitingCapacity); ++i) {
    if (record.waiting[i].groupNo == groupNo) return i;
  }
  return -1;
}

// The held group of an id, or -1.
int32_t FindHeldJobGroup(const PrintJobRecord& record, int32_t seqId) {
  if (seqId == -1) return -1;
  for (int32_t group = 0; group < kHeldGroups; ++group) {
    if (record.held[group].jobId == seqId) return group;
  }
  return -1;
}

void RemoveWaiting(PrintJobRecord& record, int32_t index) {
  const int32_t last = LastIndex(record.waitLast, kWaitingCapacity);
  std::copy(record.waiting + index + 1, record.waiting + last + 1, record.waiting + index);
  record.waiting[last] = FreeWaitingEntry();
  record.waitLast = last - 1;
}

void RemovePrint(PrintJobRecord& record, int32_t index) {
  const int32_t last = LastIndex(record.printLast, kPrintListCapacity);
  std::copy(record.printList + index + 1, record.printList + last + 1, record.printList + index);
  record.printList[last] = FreePrintEntry();
  record.printLast = last - 1;
}

}  // namespace

CPrintJobInfoList23::CPrintJobInfoList23()
    : CSharedDataCtrl(BuildProfile::kPrintJobInfoMutex.data(), BuildProfile::kPrintJobInfoTimeout) {}

CPrintJobInfoList23::~CPrintJobInfoList23() = default;

void CPrintJobInfoList23::InitData() {
  QXDDAT* section = GetQxddat();
  if (section == nullptr) return;
  for (PrintJobRecord& record : section->PrintJobTable) InitRecord(record);
}

bool CPrintJobInfoList23::WithRecord(int32_t usbNo, const Action& action) {
  return WithSection(usbNo, [&](QXDDAT& section) { return action(section.PrintJobTable[usbNo]); });
}

bool CPrintJobInfoList23::PollRecord(int32_t usbNo, uint32_t timeOut, uint32_t pollMs, const Step& step) {
  if (!IsUsbNo(usbNo)) return false;
  const uint32_t start = plat::GetTickCount();
  for (;;) {
    Poll result = Poll::Again;
    {
      ScopedLock lock(*this);
      QXDDAT* section = GetQxddat();
      if (lock && section != nullptr) result = step(section->PrintJobTable[usbNo]);
    }
    if (result != Poll::Again) return result == Poll::Done;
    if (timeOut != kNoTimeOut && plat::GetTickCount() - start > timeOut) return false;
    plat::Sleep(pollMs);
  }
}

bool CPrintJobInfoList23::RegisterJob(int32_t usbNo, int32_t groupNo, const int32_t* kind, int32_t* seqIdOut) {
  if (kind == nullptr || seqIdOut == nullptr) return false;
  return WithRecord(usbNo, [&](PrintJobRecord& record) {
    const int32_t waitLast = LastIndex(record.waitLast, kWaitingCapacity);
    if (record.registered >= kRegisteredJobLimit || waitLast + 1 >= kWaitingCapacity || FindWaitingGroup(record, groupNo) >= 0) {
      return false;
    }
    const int32_t seqId = record.lastSeqId + 1;
    record.waiting[waitLast + 1] = WaitingJobEntry{seqId, groupNo, 0, *kind};
    record.waitLast = waitLast + 1;
    record.lastSeqId = seqId;
    ++record.registered;
    *seqIdOut = seqId;
    return true;
  });
}

bool CPrintJobInfoList23::WaitToStart(int32_t usbNo, int32_t seqId, uint32_t timeOut) {
  return PollRecord(usbNo, timeOut, kMovePollMs, [&](PrintJobRecord& record) {
    const int32_t index = FindWaiting(record, seqId);
    if (index < 0) return Poll::Failed;
    return index == 0 ? Poll::Done : Poll::Again;
  });
}

bool CPrintJobInfoList23::CanAppendPrintJob(const PrintJobRecord& record, int32_t kind) {
  const int32_t last = record.printLast;
  if (last < 0) return true;
  if (last >= kPrintListCapacity - 1) return false;
  if (kind == 2) return true;
  const PrintJobEntry& entry = record.printList[last];
  return entry.kind != 1 && entry.status != 1;
}

bool CPrintJobInfoList23::MoveToPrint(int32_t usbNo, int32_t seqId, int32_t kind, uint32_t timeOut, bool fromHeld) {
  return PollRecord(usbNo, timeOut, kMovePollMs, [&](PrintJobRecord& record) {
    const int32_t waiting = fromHeld ? -1 : FindWaiting(record, seqId);
    const int32_t group = fromHeld ? FindHeldJobGroup(record, seqId) : -1;
    if (waiting < 0 && group < 0) return Poll::Failed;
    if (!CanAppendPrintJob(record, kind)) return Poll::Again;
    const int32_t index = LastIndex(record.printLast, kPrintListCapacity) + 1;
    record.printList[index] = PrintJobEntry{seqId, 1, kind, PrintEndInfo{}};
    record.printLast = index;
    if (fromHeld) {
      ResetGroup(record.held[group]);
    } else {
      RemoveWaiting(record, waiting);
    }
    return Poll::Done;
  });
}

bool CPrintJobInfoList23::MoveJob_WaitingToPrint(int32_t usbNo, int32_t seqId, int32_t kind, uint32_t timeOut) {
  return MoveToPrint(usbNo, seqId, kind, timeOut, false);
}

bool CPrintJobInfoList23::MoveJob_HeldToPrint(int32_t usbNo, int32_t seqId, int32_t kind, uint32_t timeOut) {
  return MoveToPrint(usbNo, seqId, kind, timeOut, true);
}

bool CPrintJobInfoList23::MoveJob_WaitingToHeld(int32_t usbNo, int32_t seqId) {
  return WithRecord(usbNo, [&](PrintJobRecord& record) {
    const int32_t index = FindWaiting(record, seqId);
    if (index < 0) return false;
    const WaitingJobEntry entry = record.waiting[index];
    if (!IsGroup(entry.groupNo)) return false;
    HeldJobGroup& group = record.held[entry.groupNo];
    // A group that holds a job refuses: overwriting it would lose the held job.
    if (HoldsAny(group)) return false;
    group = HeldJobGroup{seqId, entry.finalizeReq, -1, entry.kind, 0};
    RemoveWaiting(record, index);
    return true;
  });
}

bool CPrintJobInfoList23::WaitForJobToMoveToPrint(int32_t usbNo, int32_t seqId, uint32_t timeOut) {
  return PollRecord(usbNo, timeOut, kMovePollMs, [&](PrintJobRecord& record) {
    if (FindPrint(record, seqId) >= 0) return Poll::Done;
    if (FindWaiting(record, seqId) >= 0 || FindHeldJobGroup(record, seqId) >= 0) return Poll::Again;
    return Poll::Failed;
  });
}

bool CPrintJobInfoList23::SetJobStatus(int32_t usbNo, int32_t jobId, int32_t status) {
  return WithRecord(usbNo, [&](PrintJobRecord& record) {
    const int32_t index = FindPrint(record, jobId);
    if (index >= 0) record.printList[index].status = status;
    return true;
  });
}

bool CPrintJobInfoList23::WaitForBeforeJobStatus(int32_t usbNo, int32_t jobId, int32_t minStatus, uint32_t timeOut,
                                                 uint32_t pollMs) {
  return PollRecord(usbNo, timeOut, pollMs, [&](PrintJobRecord& record) {
    const int32_t index = FindPrint(record, jobId);
    // A job outside the print list has no job ahead to wait for; waiting would never end.
    if (index < 0) return Poll::Failed;
    const int32_t status = index == 0 ? kFreeStatus : record.printList[index - 1].status;
    return status >= minStatus ? Poll::Done : Poll::Again;
  });
}

bool CPrintJobInfoList23::WaitForLastPrintJobStatus(int32_t usbNo, int32_t /*jobId*/, int32_t minStatus,
                                                    uint32_t timeOut, uint32_t pollMs) {
  return PollRecord(usbNo, timeOut, pollMs, [&](PrintJobRecord& record) {
    const int32_t last = LastIndex(record.printLast, kPrintListCapacity);
    const int32_t status = last < 0 ? kFreeStatus : record.printList[last].status;
    return status >= minStatus ? Poll::Done : Poll::Again;
  });
}

bool CPrintJobInfoList23::SetPrintEndInfo(int32_t usbNo, int32_t jobId, const PrintEndInfo& endInfo) {
  return WithRecord(usbNo, [&](PrintJobRecord& record) {
    const int32_t index = FindPrint(record, jobId);
    if (index < 0) return false;
    record.printList[index].endInfo = endInfo;
    return true;
  });
}

bool CPrintJobInfoList23::GetPrintEndInfo(int32_t usbNo, int32_t jobId, PrintEndInfo* endInfo) {
  if (endInfo == nullptr) return false;
  *endInfo = PrintEndInfo{1, 1, 0};
  return WithRecord(usbNo, [&](PrintJobRecord& record) {
    const int32_t index = FindPrint(record, jobId);
    if (index < 0) return false;
    *endInfo = record.printList[index].endInfo;
    return true;
  });
}

bool CPrintJobInfoList23::GetHeldJob(int32_t usbNo, int32_t group, HeldJobGroup* heldJob) {
  if (heldJob == nullptr) return false;
  ResetGroup(*heldJob);
  if (!IsGroup(group)) return false;
  return WithRecord(usbNo, [&](PrintJobRecord& record) {
    *heldJob = record.held[group];
    return true;
  });
}

bool CPrintJobInfoList23::ChangeHeldGroup(int32_t usbNo, int32_t group,
                                          const std::function<void(HeldJobGroup&)>& change) {
  if (!IsGroup(group)) return false;
  return WithRecord(usbNo, [&](PrintJobRecord& record) {
    if (!HoldsAny(record.held[group])) return false;
    change(record.held[group]);
    return true;
  });
}

bool CPrintJobInfoList23::SetJobNoRecievedTempData(int32_t usbNo, int32_t group, int32_t seqId) {
  return ChangeHeldGroup(usbNo, group, [&](HeldJobGroup& held) { held.tempDataJobNo = seqId; });
}

bool CPrintJobInfoList23::SetHeldJobReady(int32_t usbNo, int32_t group, int32_t value) {
  return ChangeHeldGroup(usbNo, group, [&](HeldJobGroup& held) { held.ready = value; });
}

bool CPrintJobInfoList23::FinalizeReqHeldJob(int32_t usbNo, int32_t group, int32_t value) {
  return ChangeHeldGroup(usbNo, group, [&](HeldJobGroup& held) { held.finalizeReq = value; });
}

bool CPrintJobInfoList23::FinalizeReqLatestJob(int32_t usbNo, int32_t group, int32_t value) {
  return WithRecord(usbNo, [&](PrintJobRecord& record) {
    const int32_t index = FindWaitingGroup(record, group);
    if (index >= 0) {
      record.waiting[index].finalizeReq = value;
      return true;
    }
    if (!IsGroup(group) || !HoldsAny(record.held[group])) return false;
    record.held[group].finalizeReq = value;
    return true;
  });
}

bool CPrintJobInfoList23::WaitForHeldJobDeleted(int32_t usbNo, int32_t group, uint32_t timeOut) {
  if (!IsGroup(group)) return false;
  return PollRecord(usbNo, timeOut, kMovePollMs, [&](PrintJobRecord& record) {
    return HoldsAny(record.held[group]) ? Poll::Again : Poll::Done;
  });
}

bool CPrintJobInfoList23::DeleteJob(int32_t usbNo, int32_t seqId) {
  return WithRecord(usbNo, [&](PrintJobRecord& record) {
    if (const int32_t waiting = FindWaiting(record, seqId); waiting >= 0) {
      RemoveWaiting(record, waiting);
    } else if (const int32_t group = FindHeldJobGroup(record, seqId); group >= 0) {
      ResetGroup(record.held[group]);
    } else if (const int32_t printed = FindPrint(record, seqId); printed >= 0) {
      RemovePrint(record, printed);
    } else {
      return false;
    }
    if (record.registered > 0) --record.registered;
    if (record.registered == 0) record.lastSeqId = -1;
    return true;
  });
}

QX_PRINTCTL_END
