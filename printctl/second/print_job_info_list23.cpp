// The job list's operations that depend on the shape of the second build's record.
#include "link/print_job_info_list23.h"

#include <algorithm>

#include "link/print_job_record_search.h"
#include "link/qxddat_section.h"

QX_PRINTCTL_BEGIN

namespace {

using namespace job_record;

// A free print slot has jobId -1, the free status, kind 0 and an empty end result; RemovePrint
// relies on this value to blank the slot it vacates.
PrintJobEntry FreePrintEntry() { return PrintJobEntry{-1, kFreeStatus, 0, PrintEndInfo{}}; }

void ResetGroup(HeldJobGroup& group) {
  group = HeldJobGroup{.jobId = -1, .finalizeReq = 0, .tempDataJobNo = -1, .kind = 0, .ready = 0};
}

// Both lists are emptied and every held group is cleared, and lastSeqId is set to -1, so the next
// RegisterJob hands out sequence id 0.
void InitRecord(PrintJobRecord& record) {
  record.printLast = -1;
  std::fill(std::begin(record.printList), std::end(record.printList), FreePrintEntry());
  record.registered = 0;
  record.lastSeqId = -1;
  record.waitLast = -1;
  std::fill(std::begin(record.waiting), std::end(record.waiting), FreeWaitingEntry());
  for (HeldJobGroup& group : record.held) ResetGroup(group);
}

// The held group of an id, or -1.
int32_t FindHeldJobGroup(const PrintJobRecord& record, int32_t seqId) {
  // An id of -1 is rejected first because empty groups carry jobId -1 and would otherwise match.
  if (seqId == -1) return -1;
  for (int32_t group = 0; group < kHeldGroups; ++group) {
    if (record.held[group].jobId == seqId) return group;
  }
  return -1;
}

// The entries after `index` move down one place so the print list stays packed from 0 to
// printLast; for example, with printLast 2, removing 0 moves entries 1 and 2 to 0 and 1, frees
// slot 2 and sets printLast to 1.
void RemovePrint(PrintJobRecord& record, int32_t index) {
  const int32_t last = LastIndex(record.printLast, kPrintListCapacity);
  std::copy(record.printList + index + 1, record.printList + last + 1, record.printList + index);
  record.printList[last] = FreePrintEntry();
  record.printLast = last - 1;
}

}  // namespace

void CPrintJobInfoList23::InitData() {
  QXDDAT* section = GetQxddat();
  // When no shared section is available, nothing is initialised.
  if (section == nullptr) return;
  for (PrintJobRecord& record : section->PrintJobTable) InitRecord(record);
}

bool CPrintJobInfoList23::RegisterJob(int32_t usbNo, int32_t groupNo, const int32_t* kind, int32_t* seqIdOut) {
  if (kind == nullptr || seqIdOut == nullptr) return false;
  return WithRecord(usbNo, [&](PrintJobRecord& record) {
    const int32_t waitLast = LastIndex(record.waitLast, kWaitingCapacity);
    // Registration is refused while four jobs are registered, while the waiting list has no free
    // slot, or while the group already has a waiting job, so a group never has two waiting jobs.
    if (record.registered >= kRegisteredJobLimit || waitLast + 1 >= kWaitingCapacity || FindWaitingGroup(record, groupNo) >= 0) {
      return false;
    }
    // Ids count up from lastSeqId; DeleteJob puts it back to -1 when the last registered job goes,
    // so numbering restarts at 0.
    const int32_t seqId = record.lastSeqId + 1;
    record.waiting[waitLast + 1] = WaitingJobEntry{seqId, groupNo, 0, *kind};
    record.waitLast = waitLast + 1;
    record.lastSeqId = seqId;
    ++record.registered;
    *seqIdOut = seqId;
    return true;
  });
}

// An empty list always takes the job and a full one never does; a kind-2 job can follow any entry,
// while any other job waits while the last entry is kind 1 or has status 1.
bool CPrintJobInfoList23::CanAppendPrintJob(const PrintJobRecord& record, int32_t kind) {
  const int32_t last = record.printLast;
  if (last < 0) return true;
  if (last >= kPrintListCapacity - 1) return false;
  if (kind == 2) return true;
  const PrintJobEntry& entry = record.printList[last];
  return entry.kind != 1 && entry.status != 1;
}

bool CPrintJobInfoList23::MoveToPrint(int32_t usbNo, int32_t seqId, int32_t kind, uint32_t timeOut, bool fromHeld) {
  // The poll stops with failure once the job is in neither source; it retries while the print list
  // refuses it, until timeOut runs out.
  return PollRecord(usbNo, timeOut, kMovePollMs, [&](PrintJobRecord& record) {
    // fromHeld picks the one list that is searched; the other index stays -1.
    const int32_t waiting = fromHeld ? -1 : FindWaiting(record, seqId);
    const int32_t group = fromHeld ? FindHeldJobGroup(record, seqId) : -1;
    if (waiting < 0 && group < 0) return Poll::Failed;
    if (!CanAppendPrintJob(record, kind)) return Poll::Again;
    const int32_t index = LastIndex(record.printLast, kPrintListCapacity) + 1;
    record.printList[index] = PrintJobEntry{seqId, 1, kind, PrintEndInfo{}};
    record.printLast = index;
    // The source entry is cleared only after the print entry is written, so the job is never
    // absent from both lists at once.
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
    // The group number indexes held[], so one outside the held groups is refused.
    if (!IsGroup(entry.groupNo)) return false;
    HeldJobGroup& group = record.held[entry.groupNo];
    // A group that holds a job refuses: overwriting it would lose the held job.
    if (HoldsAny(group)) return false;
    // A newly held job has not been taken onto another sheet and has not checked the media yet.
    group = HeldJobGroup{
        .jobId = seqId, .finalizeReq = entry.finalizeReq, .tempDataJobNo = -1, .kind = entry.kind, .ready = 0};
    RemoveWaiting(record, index);
    return true;
  });
}

bool CPrintJobInfoList23::WaitForJobToMoveToPrint(int32_t usbNo, int32_t seqId, uint32_t timeOut) {
  return PollRecord(usbNo, timeOut, kMovePollMs, [&](PrintJobRecord& record) {
    // This succeeds once the job is in print; it keeps polling while the job is still waiting or
    // held, and fails if the job has gone from all three lists.
    if (FindPrint(record, seqId) >= 0) return Poll::Done;
    if (FindWaiting(record, seqId) >= 0 || FindHeldJobGroup(record, seqId) >= 0) return Poll::Again;
    return Poll::Failed;
  });
}

bool CPrintJobInfoList23::GetHeldJob(int32_t usbNo, int32_t group, HeldJobGroup* heldJob) {
  if (heldJob == nullptr) return false;
  // The output is cleared first, so after a failure the caller sees an empty group with jobId -1.
  ResetGroup(*heldJob);
  if (!IsGroup(group)) return false;
  return WithRecord(usbNo, [&](PrintJobRecord& record) {
    *heldJob = record.held[group];
    return true;
  });
}

bool CPrintJobInfoList23::DeleteJob(int32_t usbNo, int32_t seqId) {
  return WithRecord(usbNo, [&](PrintJobRecord& record) {
    // The lists are searched in the order waiting, held, print, and only the first match is
    // removed.
    if (const int32_t waiting = FindWaiting(record, seqId); waiting >= 0) {
      RemoveWaiting(record, waiting);
    } else if (const int32_t group = FindHeldJobGroup(record, seqId); group >= 0) {
      ResetGroup(record.held[group]);
    } else if (const int32_t printed = FindPrint(record, seqId); printed >= 0) {
      RemovePrint(record, printed);
    } else {
      return false;
    }
    // The counter is never taken below 0, even for a job found in a list without being counted.
    if (record.registered > 0) --record.registered;
    if (record.registered == 0) record.lastSeqId = -1;
    return true;
  });
}

QX_PRINTCTL_END
