// The cross-process job queue of the model engines, one record per printer in the shared section.
// A job registers (waiting), waits its turn, moves to the print list or is parked in a held group
// (images that will share a layout sheet; in the second build the first image of a two-image sheet),
// publishes the stage it has reached, and is deleted at its end. Every operation works under the
// list's named mutex; the waits release it between polls. The second build's engines set no limit of
// their own and its entries carry no part number: its callers leave both out.
#pragma once

#include <cstdint>
#include <functional>

#include "profile/build_profile.h"
#include "link/print_job_record.h"
#include "link/shared_data_ctrl.h"

QX_PRINTCTL_BEGIN

class CPrintJobInfoList23 : public CSharedDataCtrl {
 public:
  // A time-out that never ends.
  static constexpr uint32_t kNoTimeOut = 0xFFFFFFFFu;

  CPrintJobInfoList23();
  ~CPrintJobInfoList23() override;

  void InitData() override;

  // Appends a waiting job and hands out its sequence id, when fewer than `limit` jobs are
  // registered, fewer than three wait and none waits with this group number.
  bool RegisterJob(int32_t usbNo, int32_t groupNo, const int32_t* kind, int32_t* seqIdOut,
                   uint16_t limit = kRegisteredJobLimit);
  // The full build's engines register through these, each with its own limit.
  // The 23 family: a printer that is busy takes fewer jobs.
  bool Register(int32_t usbNo, int32_t groupNo, const int32_t* kind, int32_t* seqIdOut, bool busy);
  // Model 16: always group 0.
  bool Register(int32_t usbNo, const int32_t* kind, int32_t* seqIdOut, bool busy);
  bool Register_2600(int32_t usbNo, int32_t groupNo, const int32_t* kind, int32_t* seqIdOut);
  bool Register_52(int32_t usbNo, int32_t groupNo, const int32_t* kind, int32_t* seqIdOut);

  // True once the job is the first waiting one; false when it is not waiting or after `timeOut` ms.
  bool WaitToStart(int32_t usbNo, int32_t seqId, uint32_t timeOut);
  bool MoveJob_WaitingToPrint(int32_t usbNo, int32_t seqId, int32_t kind, uint32_t timeOut, int32_t partNo = 0);
  // Parks the waiting job in the held group of its group number; false when the group is full (in
  // the second build: while it holds a job).
  bool MoveJob_WaitingToHeld(int32_t usbNo, int32_t seqId);
  bool MoveJob_HeldToPrint(int32_t usbNo, int32_t seqId, int32_t kind, uint32_t timeOut, int32_t partNo = 0);
  bool WaitForJobToMoveToPrint(int32_t usbNo, int32_t seqId, uint32_t timeOut);

  // A job that is not in the print list changes nothing and still gives true.
  bool SetJobStatus(int32_t usbNo, int32_t jobId, int32_t status);
  // Polls every `pollMs` until the entry ahead of the job has reached `minStatus` (the first entry
  // sees the free status); false at once when the job is not in the print list.
  bool WaitForBeforeJobStatus(int32_t usbNo, int32_t jobId, int32_t minStatus, uint32_t timeOut, uint32_t pollMs);
  // As above for the last entry of the print list (an empty list sees the free status).
  bool WaitForLastPrintJobStatus(int32_t usbNo, int32_t jobId, int32_t minStatus, uint32_t timeOut,
                                 uint32_t pollMs);
  bool SetPrintEndInfo(int32_t usbNo, int32_t jobId, const PrintEndInfo& endInfo);
  // A job that is not in the print list gives {1, 1, 0} and false.
  bool GetPrintEndInfo(int32_t usbNo, int32_t jobId, PrintEndInfo* endInfo);

  // Copies the group out; a refused call yields an empty group.
  bool GetHeldJob(int32_t usbNo, int32_t group, HeldJobGroup* heldJob);
  // These three change a group only while it holds an id.
  bool SetJobNoRecievedTempData(int32_t usbNo, int32_t group, int32_t seqId);
  bool SetHeldJobReady(int32_t usbNo, int32_t group, int32_t value);
  bool FinalizeReqHeldJob(int32_t usbNo, int32_t group, int32_t value);
  // The waiting job of this group number, else the held group.
  bool FinalizeReqLatestJob(int32_t usbNo, int32_t group, int32_t value);
  bool WaitForHeldJobDeleted(int32_t usbNo, int32_t group, uint32_t timeOut);

  // Removes the job from whichever list holds it; false, with no count change, when none does.
  bool DeleteJob(int32_t usbNo, int32_t seqId);

  // Keeps a composed sheet together: only the next part of a sheet may follow one of its images,
  // and a job outside a layout waits while the last entry has not started processing. Entries that
  // carry no part number are told by their kind: only a two-image sheet's sender (kind 2) may follow
  // its carried image, and another job waits while the last entry has not started processing.
  static bool CanAppendPrintJob(const PrintJobRecord& record, int32_t partNoOrKind);

 private:
  enum class Poll { Done, Failed, Again };
  using Step = std::function<Poll(PrintJobRecord&)>;
  using Action = std::function<bool(PrintJobRecord&)>;

  // Runs `action` on the printer's record under the mutex.
  bool WithRecord(int32_t usbNo, const Action& action);
  // Runs `step` under the mutex every `pollMs` until it is done or fails, or `timeOut` passes;
  // a failed lock tries again at the next poll.
  bool PollRecord(int32_t usbNo, uint32_t timeOut, uint32_t pollMs, const Step& step);
  bool MoveToPrint(int32_t usbNo, int32_t seqId, int32_t kind, uint32_t timeOut, int32_t partNo, bool fromHeld);
  bool ChangeHeldGroup(int32_t usbNo, int32_t group, const std::function<void(HeldJobGroup&)>& change);
  // Removes the job from whichever list holds it, with its count; false when none does.
  static bool RemoveJob(PrintJobRecord& record, int32_t seqId);
  // Removes the jobs whose process ended without deleting them: they would hold up every job behind.
  static void RemoveEndedJobs(int32_t usbNo, PrintJobRecord& record);
  static bool HasEnded(int32_t usbNo, int32_t seqId);
};

// A wait of the list's that never gives up.
inline constexpr uint32_t kForever = CPrintJobInfoList23::kNoTimeOut;

QX_PRINTCTL_END
