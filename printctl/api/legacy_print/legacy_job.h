// What the print threads of the older series share: the trace of the thread that writes one, the
// waits for the job ahead, the caller's callback as the controllers' progress function, and the end
// step that frees the job and reports it.
#pragma once

#include <cstdint>

#include "api/series4/qxu4_controller.h"
#include "profile/build_exports.h"
#include "profile/build_profile.h"
#include "engines/print_data.h"
#include "platform/thread.h"

QX_PRINTCTL_BEGIN

// Job-information statuses the threads write.
inline constexpr int32_t kJobImageBegins = 2;
inline constexpr int32_t kJobImageDone = 3;
inline constexpr int32_t kJobSending = 4;
inline constexpr int32_t kJobPrintOutSent = 5;
inline constexpr int32_t kJobAheadSorting = 6;
inline constexpr int32_t kJobWaitingForEnd = BuildProfile::kJobStatus.waitingForPrintEnd;
// What the job ahead reads once it is gone, or when there is none.
inline constexpr int32_t kJobGone = BuildProfile::kJobStatus.free;

inline constexpr uint32_t kWaitImageTimeout = 60000;
inline constexpr uint32_t kWaitSendTimeout = 600000;
inline constexpr uint32_t kPortTimeout = 30000;

// The failure lines of a thread that writes them ("<thread> Error : <step> NG"); a trace without a
// name writes nothing.
class LegacyTrace {
 public:
  explicit LegacyTrace(const char* thread) : thread_(thread) {}
  const char* thread() const { return thread_; }
  // Writes "<step> NG" and gives `code`.
  int32_t Fail(const char* step, int32_t code) const;
  // Writes "<step> Timeout" and gives 102.
  int32_t Timeout(const char* step) const;
  // Writes the thread's prefix and the formatted rest.
  void Write(const char* format, ...) const __attribute__((format(printf, 2, 3)));

 private:
  const char* thread_;
};

// True once the job ahead of `job` on its printer has reached `minimum`; false after `timeOut` ms.
bool WaitJobAhead(const CPrintData& job, int32_t minimum, uint32_t timeOut);
void SetJobStatus(const CPrintData& job, int32_t status);

// The caller's completion function as a controller's progress function while the object lives on the
// job's thread: the controllers call five 32-bit values, the caller's function takes two of them as
// 16-bit ones, so the call goes through a function of the controllers' own type.
class ScopedProgressForward {
 public:
  explicit ScopedProgressForward(PrintCompletionCallback callback);
  ~ScopedProgressForward();
  ScopedProgressForward(const ScopedProgressForward&) = delete;
  ScopedProgressForward& operator=(const ScopedProgressForward&) = delete;
  static void QX_CALL Forward(int32_t errCode, int32_t printFlag, int32_t usbNo, int32_t jobId, int32_t printed);

 private:
  PrintCompletionCallback previous_;
};

// What a thread's body leaves for the end step.
struct LegacyJobState {
  int16_t printFlag = 0;       // the print-out went to the printer and the job then failed
  int32_t printerJobNo = -1;   // the printer job number the job holds, -1 for none
  int32_t sheets = -1;         // the sheets printed when the body counts them itself (the sorter's)
  bool sorterJobMade = false;  // the sorter job exists, and a failure must remove it
};

using LegacyJobBody = int32_t (*)(CPrintData& job, LegacyJobState& state, const LegacyTrace& trace);
// Run after the body, before the job is freed.
using LegacyJobCleanup = void (*)(CPrintData& job, const LegacyJobState& state, int32_t result);

// A thread's whole run: the body, then the end step of every thread: the printed sheets taken from
// the job's controller, the printer job number returned, the job's information removed, the job
// freed and, when it had a callback, the END line of a tracing thread and the call, as the thread's
// last action.
void RunLegacyJob(CPrintData& job, const LegacyTrace& trace, LegacyJobBody body, LegacyJobCleanup cleanup = nullptr);

// How the export starts a thread; tests replace it to see a thread that cannot be started.
using LegacyThreadStarter = plat::Handle (*)(plat::ThreadProc proc, void* arg, uint32_t* threadId);
void SetLegacyThreadStarter(LegacyThreadStarter starter);  // null: the platform's
plat::Handle StartLegacyThread(plat::ThreadProc proc, void* arg);

QX_PRINTCTL_END
