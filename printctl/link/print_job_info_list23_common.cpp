// The job list's operations that read and change one printer's record the same way in every build.
#include "link/print_job_info_list23.h"
#include "link/print_job_record_search.h"
#include "link/qxddat_section.h"
#include "link/section_holders.h"
#include "link/usb_no.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

using namespace job_record;

// Passes the build profile's print-job mutex name and time-out to the base class, whose lock every
// operation here takes.
CPrintJobInfoList23::CPrintJobInfoList23()
    : CSharedDataCtrl(BuildProfile::kPrintJobInfoMutex.data(), BuildProfile::kPrintJobInfoTimeout) {}

CPrintJobInfoList23::~CPrintJobInfoList23() = default;

bool CPrintJobInfoList23::WithRecord(int32_t usbNo, const Action& action) {
  return WithSection(usbNo, [&](QXDDAT& section) {
    // Ended jobs are cleared before the action looks, so an entry left by a dead process cannot
    // hold up the action's job.
    RemoveEndedJobs(usbNo, section.PrintJobTable[usbNo]);
    return action(section.PrintJobTable[usbNo]);
  });
}

bool CPrintJobInfoList23::HasEnded(int32_t usbNo, int32_t seqId) {
  // -1 marks an empty id place and never counts as ended; any other id has ended once no live
  // process holds the (PrintJob, usbNo, seqId) key that RegisterJob took for it.
  return seqId != -1 && !IsSectionHolderAlive(HolderKey(HolderTable::PrintJob, usbNo, seqId));
}

bool CPrintJobInfoList23::PollRecord(int32_t usbNo, uint32_t timeOut, uint32_t pollMs, const Step& step) {
  // Checked first because usbNo indexes PrintJobTable directly below.
  if (!IsUsbNo(usbNo)) return false;
  const uint32_t start = plat::GetTickCount();
  for (;;) {
    // Starts as Again, so a failed lock or a missing section counts as one more poll rather than a
    // failure.
    Poll result = Poll::Again;
    {
      // The lock lives only in this block, so it is released before the sleep and other processes
      // can change the record between polls.
      ScopedLock lock(*this);
      QXDDAT* section = GetQxddat();
      if (lock && section != nullptr) {
        RemoveEndedJobs(usbNo, section->PrintJobTable[usbNo]);
        result = step(section->PrintJobTable[usbNo]);
      }
    }
    if (result != Poll::Again) return result == Poll::Done;
    // Checked after the step, so the step runs at least once even with timeOut 0. The unsigned
    // difference stays right across a tick wrap: start 0xFFFFFF00 and now 0x100 give 0x200.
    if (timeOut != kNoTimeOut && plat::GetTickCount() - start > timeOut) return false;
    plat::Sleep(pollMs);
  }
}

// Index 0 is the head of the waiting list; a job no longer waiting fails at once.
bool CPrintJobInfoList23::WaitToStart(int32_t usbNo, int32_t seqId, uint32_t timeOut) {
  return PollRecord(usbNo, timeOut, kMovePollMs, [&](PrintJobRecord& record) {
    const int32_t index = FindWaiting(record, seqId);
    if (index < 0) return Poll::Failed;
    return index == 0 ? Poll::Done : Poll::Again;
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
    // Example: the entry ahead at status 1 with minStatus 2 polls again until SetJobStatus raises
    // it to 2.
    const int32_t status = index == 0 ? kFreeStatus : record.printList[index - 1].status;
    return status >= minStatus ? Poll::Done : Poll::Again;
  });
}

// jobId is not used; only the list's last entry is read.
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

bool CPrintJobInfoList23::ChangeHeldGroup(int32_t usbNo, int32_t group,
                                          const std::function<void(HeldJobGroup&)>& change) {
  if (!IsGroup(group)) return false;
  return WithRecord(usbNo, [&](PrintJobRecord& record) {
    // A group holding no id stays in its reset state, and the change is refused with false.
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
  // A waiting entry with this group number takes the value first; the group's range is checked
  // only before indexing held.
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
    // Done once the group holds no id, including a group that held none from the start.
    return HoldsAny(record.held[group]) ? Poll::Again : Poll::Done;
  });
}

QX_PRINTCTL_END
