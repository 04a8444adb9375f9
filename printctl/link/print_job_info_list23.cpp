// The job list's operations that depend on the shape of the full build's record.
#include "link/print_job_info_list23.h"

#include <algorithm>

#include "link/print_job_record_search.h"
#include "link/qxddat_section.h"
#include "link/section_holders.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {

using namespace job_record;

PrintJobEntry FreePrintEntry() { return PrintJobEntry{-1, kFreeStatus, 0, PrintEndInfo{}, 1}; }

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

void CPrintJobInfoList23::InitData() {
  QXDDAT* section = GetQxddat();
  if (section == nullptr) return;
  for (PrintJobRecord& record : section->PrintJobTable) InitRecord(record);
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
    HoldJobEntry(HolderKey(HolderTable::PrintJob, usbNo, seqId));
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

bool CPrintJobInfoList23::GetHeldJob(int32_t usbNo, int32_t group, HeldJobGroup* heldJob) {
  if (heldJob == nullptr) return false;
  ResetGroup(*heldJob);
  if (!IsGroup(group)) return false;
  return WithRecord(usbNo, [&](PrintJobRecord& record) {
    *heldJob = record.held[group];
    return true;
  });
}

bool CPrintJobInfoList23::RemoveJob(PrintJobRecord& record, int32_t seqId) {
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
}

void CPrintJobInfoList23::RemoveEndedJobs(int32_t usbNo, PrintJobRecord& record) {
  for (int32_t i = LastIndex(record.waitLast, kWaitingCapacity); i >= 0; --i) {
    if (HasEnded(usbNo, record.waiting[i].seqId)) RemoveJob(record, record.waiting[i].seqId);
  }
  for (HeldJobGroup& group : record.held) {
    for (const int32_t seqId : group.jobIds) {
      if (HasEnded(usbNo, seqId)) RemoveJob(record, seqId);
    }
  }
  for (int32_t i = LastIndex(record.printLast, kPrintListCapacity); i >= 0; --i) {
    if (HasEnded(usbNo, record.printList[i].jobId)) RemoveJob(record, record.printList[i].jobId);
  }
}

bool CPrintJobInfoList23::DeleteJob(int32_t usbNo, int32_t seqId) {
  const bool removed = WithRecord(usbNo, [&](PrintJobRecord& record) { return RemoveJob(record, seqId); });
  if (IsUsbNo(usbNo)) ReleaseJobEntry(HolderKey(HolderTable::PrintJob, usbNo, seqId));
  return removed;
}

QX_PRINTCTL_END
