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

PrintJobEntry FreePrintEntry() { return PrintJobEntry{-1, kFreeStatus, 0, PrintEndInfo{}, 1}; }
WaitingJobEntry FreeWaitingEntry() { return WaitingJobEntry{-1, 0, 0, 0}; }

void ResetGroup(HeldJobGroup& group) {
  std::fill(std::begin(group.jobIds), std::end(group.jobIds), -1);
  group.finalizeReq = 0;
  group.tempDataJobNo = -1;
  group.kind = 0;
  group.ready = 0;
  group.count = 0;
}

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

// The held group and position of an id, or false.
bool FindHeld(const PrintJobRecord& record, int32_t seqId, int32_t& group, int32_t& position) {
  if (seqId == -1) return false;
  for (group = 0; group < kHeldGroups; ++group) {
    for (position = 0; position < kHeldIdsPerGroup; ++position) {
      if (record.held[group].jobIds[position] == seqId) return true;
    }
  }
  return false;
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

void RemoveHeld(HeldJobGroup& group, int32_t position) {
  group.jobIds[position] = -1;
  if (!HoldsAny(group)) ResetGroup(group);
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

bool CPrintJobInfoList23::RegisterJob(int32_t usbNo, int32_t groupNo, const int32_t* kind, int32_t* seqIdOut,
                                      uint16_t limit) {
  if (kind == nullptr || seqIdOut == nullptr) return false;
  return WithRecord(usbNo, [&](PrintJobRecord& record) {
    const int32_t waitLast = LastIndex(record.waitLast, kWaitingCapacity);
    if (record.registered >= limit || waitLast + 1 >= kWaitingCapacity || FindWaitingGroup(record, groupNo) >= 0) {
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

bool CPrintJobInfoList23::Register(int32_t usbNo, int32_t groupNo, const int32_t* kind, int32_t* seqIdOut,
                                   bool busy) {
  return RegisterJob(usbNo, groupNo, kind, seqIdOut, busy ? 4 : 8);
}

bool CPrintJobInfoList23::Register(int32_t usbNo, const int32_t* kind, int32_t* seqIdOut, bool busy) {
  return RegisterJob(usbNo, 0, kind, seqIdOut, busy ? 3 : 6);
}

bool CPrintJobInfoList23::Register_2600(int32_t usbNo, int32_t groupNo, const int32_t* kind, int32_t* seqIdOut) {
  return RegisterJob(usbNo, groupNo, kind, seqIdOut, 50);
}

bool CPrintJobInfoList23::Register_52(int32_t usbNo, int32_t groupNo, const int32_t* kind, int32_t* seqIdOut) {
  return RegisterJob(usbNo, groupNo, kind, seqIdOut, 50);
}

bool CPrintJobInfoList23::WaitToStart(int32_t usbNo, int32_t seqId, uint32_t timeOut) {
  return PollRecord(usbNo, timeOut, kMovePollMs, [&](PrintJobRecord& record) {
    const int32_t index = FindWaiting(record, seqId);
    if (index < 0) return Poll::Failed;
    return index == 0 ? Poll::Done : Poll::Again;
  });
}

bool CPrintJobInfoList23::CanAppendPrintJob(const PrintJobRecord& record, int32_t partNo) {
  const int32_t last = record.printLast;
  if (last < 0) return true;
  if (last >= kPrintListCapacity - 1) return false;
  const PrintJobEntry& entry = record.printList[last];
  if (entry.kind == 1) return partNo == entry.nextPartNo;
  if ((partNo == 0 || partNo == 1) && entry.status == 1) return false;
  return true;
}

bool CPrintJobInfoList23::MoveToPrint(int32_t usbNo, int32_t seqId, int32_t kind, uint32_t timeOut, int32_t partNo,
                                      bool fromHeld) {
  return PollRecord(usbNo, timeOut, kMovePollMs, [&](PrintJobRecord& record) {
    int32_t waiting = -1, group = -1, position = -1;
    const bool found = fromHeld ? FindHeld(record, seqId, group, position)
                                : (waiting = FindWaiting(record, seqId)) >= 0;
    if (!found) return Poll::Failed;
    if (!CanAppendPrintJob(record, partNo)) return Poll::Again;
    const int32_t index = LastIndex(record.printLast, kPrintListCapacity) + 1;
    record.printList[index] = PrintJobEntry{seqId, 1, kind, PrintEndInfo{}, partNo + 1};
    record.printLast = index;
    if (fromHeld) {
      RemoveHeld(record.held[group], position);
    } else {
      RemoveWaiting(record, waiting);
    }
    return Poll::Done;
  });
}

bool CPrintJobInfoList23::MoveJob_WaitingToPrint(int32_t usbNo, int32_t seqId, int32_t kind, uint32_t timeOut,
                                                 int32_t partNo) {
  return MoveToPrint(usbNo, seqId, kind, timeOut, partNo, false);
}

bool CPrintJobInfoList23::MoveJob_HeldToPrint(int32_t usbNo, int32_t seqId, int32_t kind, uint32_t timeOut,
                                              int32_t partNo) {
  return MoveToPrint(usbNo, seqId, kind, timeOut, partNo, true);
}

bool CPrintJobInfoList23::MoveJob_WaitingToHeld(int32_t usbNo, int32_t seqId) {
  return WithRecord(usbNo, [&](PrintJobRecord& record) {
    const int32_t index = FindWaiting(record, seqId);
    if (index < 0) return false;
    const WaitingJobEntry entry = record.waiting[index];
    if (!IsGroup(entry.groupNo)) return false;
    HeldJobGroup& group = record.held[entry.groupNo];
    // A full group refuses: a sixth id would land in the next group's fields.
    if (group.count < 0 || group.count >= kHeldIdsPerGroup) return false;
    group.jobIds[group.count] = seqId;
    group.finalizeReq = entry.finalizeReq;
    group.kind = entry.kind;
    group.tempDataJobNo = -1;
    group.ready = 0;
    ++group.count;
    RemoveWaiting(record, index);
    return true;
  });
}

bool CPrintJobInfoList23::WaitForJobToMoveToPrint(int32_t usbNo, int32_t seqId, uint32_t timeOut) {
  return PollRecord(usbNo, timeOut, kMovePollMs, [&](PrintJobRecord& record) {
    if (FindPrint(record, seqId) >= 0) return Poll::Done;
    int32_t group, position;
    if (FindWaiting(record, seqId) >= 0 || FindHeld(record, seqId, group, position)) return Poll::Again;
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
    int32_t group, position;
    if (const int32_t waiting = FindWaiting(record, seqId); waiting >= 0) {
      RemoveWaiting(record, waiting);
    } else if (FindHeld(record, seqId, group, position)) {
      RemoveHeld(record.held[group], position);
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
