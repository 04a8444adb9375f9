/*
 * Shared print path of both bindings. SubmitAndWait calls BeginPrint, then counts each submission
 * before calling submit, so the job is already counted if its completion arrives first. A busy
 * result is retried once a second until the limit. After an accepted submission it waits for the
 * state's event, then for any job thread the state holds, and finally resets the counters. The
 * state's lock guards the counters and the thread handle.
 */
#include "tool/print/pattern_print.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/event.h"
#include "platform/files.h"
#include "platform/module.h"
#include "tool/ui/dialog.h"

namespace qx::tool {

namespace {

// Library results meaning a busy printer and a busy send lock; only these two are retried.
constexpr int32_t kPrinterBusy = 102;
constexpr int32_t kSendLockBusy = 104;

// A print starts from no job, unless one of an earlier print never ended: then this print's wait
// covers that job too, as its completion still counts.
bool BeginPrint(PrintCompletionState& state) {
  std::lock_guard<plat::CriticalSection> hold(state.lock);
  if (state.event == plat::kInvalidHandle) state.event = plat::CreateEvent(true, false);
  if (state.event == plat::kInvalidHandle) return false;
  // Equal counts mean no job is outstanding, so the print starts from zero. Otherwise a job from
  // an earlier print stays counted and this wait covers it.
  if (state.submissions == state.completions) {
    state.submissions = 0;
    state.completions = 0;
    plat::ResetEvent(state.event);
    if (state.thread != plat::kInvalidHandle) plat::CloseHandle(state.thread);
    state.thread = plat::kInvalidHandle;
  }
  return true;
}

void CountSubmission(PrintCompletionState& state, bool add) {
  std::lock_guard<plat::CriticalSection> hold(state.lock);
  // Takes back the count for a submission the library refused.
  add ? ++state.submissions : --state.submissions;
}

// Waits up to `ms` for `object` (for nothing but the time when there is none), in slices with the
// wait work between them.
bool WaitEnded(plat::Handle object, uint32_t ms, const WaitWork& whileWaiting) {
  const uint32_t start = plat::GetTickCount();
  for (;;) {
    if (whileWaiting) whileWaiting();
    // Unsigned subtraction survives tick wrap: with start 0xFFFFFFF0 and now 0x10, elapsed is
    // 0x20.
    const uint32_t elapsed = plat::GetTickCount() - start;
    const uint32_t left = elapsed < ms ? ms - elapsed : 0;
    const uint32_t slice = whileWaiting ? std::min(left, kWaitWorkIntervalMs) : left;
    if (object == plat::kInvalidHandle) {
      plat::Sleep(slice);
    } else {
      const plat::WaitResult result = plat::WaitForSingleObject(object, slice);
      if (result == plat::WaitResult::Acquired) return true;
      if (result != plat::WaitResult::TimedOut) return false;
    }
    // The slice was all the time left: with ms 1000 and 50 ms slices, this is reached once 50 ms
    // or less remain.
    if (slice == left) return false;
  }
}

}  // namespace

MessageSink OwnerMessages(ui::CDialog* owner) {
  return [owner](int32_t stringId) {
    if (owner != nullptr) ShowToolMessage(*owner, stringId);
  };
}

WaitWork OwnerPainting(ui::CDialog* owner) {
  if (owner == nullptr) return {};
  return [owner] { owner->ui().backend.PaintPendingWindows(); };
}

std::string AdjustPatternPath() {
  return plat::DirectoryOf(plat::GetProgramPath()) + plat::NativePath("image\\adjptn1.bmp");
}

bool IsR85FamilyPrinter(int32_t printerId) {
  // Inclusive ranges, so 34, 39, 2139 and 2144 fall outside.
  return (printerId >= 35 && printerId <= 38) || (printerId >= 2140 && printerId <= 2143);
}

bool SearchFirstPrinter(SearchPrintersProc* search, QXDIDinfo* found) {
  if (search == nullptr) return false;
  uint32_t needed = 0;
  uint32_t count = 0;
  search(nullptr, 0, &needed, &count);  // learns the count: 1 for the missing buffer
  if (count == 0) return false;
  std::vector<QXDIDinfo> records(count, QXDIDinfo{});
  const int32_t result =
      search(records.data(), static_cast<uint32_t>(records.size() * sizeof(QXDIDinfo)), &needed, &count);
  if (result != 0) return false;
  // The second call may list fewer printers than the first counted.
  for (size_t i = 0; i < records.size() && i < count; ++i) {
    if (IsR85FamilyPrinter(records[i].printerID)) {
      *found = records[i];
      return true;
    }
  }
  return false;
}

PrintWaitOutcome SubmitAndWait(PrintCompletionState& state, const std::function<int32_t()>& submit,
                               const WaitWork& whileWaiting) {
  if (!BeginPrint(state)) return {};
  const uint32_t start = plat::GetTickCount();
  for (;;) {
    CountSubmission(state, true);
    const int32_t result = submit();
    if (result == 0) break;
    CountSubmission(state, false);
    if (result != kPrinterBusy && result != kSendLockBusy) return {result, false};
    // Checked only after a busy result: a 100000 ms limit with 1000 ms gaps allows about 101
    // calls.
    if (plat::GetTickCount() - start >= kBusyRetryLimitMs) return {kPrintTimedOut, false};
    // With no handle this only sleeps, still running the wait work between slices.
    WaitEnded(plat::kInvalidHandle, kBusyRetryMs, whileWaiting);
  }

  // The job stays counted, so the next BeginPrint keeps waiting on it, and jobUnended tells the
  // binding to keep the library loaded.
  if (!WaitEnded(state.event, kJobEndWaitMs, whileWaiting)) return {kPrintTimedOut, true};
  plat::Handle thread = plat::kInvalidHandle;
  {
    std::lock_guard<plat::CriticalSection> hold(state.lock);
    // The handle is taken under the lock so that only this path closes it.
    thread = state.thread;
    state.thread = plat::kInvalidHandle;
  }
  const bool threadEnded = thread == plat::kInvalidHandle || WaitEnded(thread, kJobThreadWaitMs, whileWaiting);
  if (thread != plat::kInvalidHandle) plat::CloseHandle(thread);
  if (!threadEnded) return {kPrintTimedOut, true};
  std::lock_guard<plat::CriticalSection> hold(state.lock);
  state.submissions = 0;
  state.completions = 0;
  plat::ResetEvent(state.event);
  return {0, false};
}

}  // namespace qx::tool
