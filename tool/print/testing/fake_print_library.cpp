#include "tool/print/testing/fake_print_library.h"

#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/event.h"
#include "platform/thread.h"

#define QX_FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace qx::testing {

namespace {

FakePrintLibrary g_library;

struct Job {
  PrintCompletionCallback callback;
  FakeCompletion completion;
  uint32_t jobMs;
  uint32_t lingerMs;
  plat::Handle release;
  plat::Handle calledBack;  // set once the callback returned (kBeforeReturn)
};

// Runs one job: waits as its completion mode says, counts the callback, calls back with fixed
// arguments and lingers inside the library. Then it either signals the sender, which deletes the
// job (kBeforeReturn), or deletes the job itself.
uint32_t RunJob(void* arg) {
  Job* job = static_cast<Job*>(arg);
  if (job->completion == FakeCompletion::kOnJobThread) plat::Sleep(job->jobMs);
  if (job->completion == FakeCompletion::kNever) plat::WaitForSingleObject(job->release, plat::kInfinite);
  {
    std::lock_guard<std::mutex> hold(g_library.lock);
    ++g_library.callbacks;
  }
  if (job->callback) job->callback(0, 0, 0, 1, 1);
  plat::Sleep(job->lingerMs);
  if (job->calledBack != plat::kInvalidHandle)
    plat::SetEvent(job->calledBack);
  else
    delete job;
  return 0;
}

}  // namespace

}  // namespace qx::testing

using qx::testing::g_library;

QX_FAKE_EXPORT qx::testing::FakePrintLibrary* SarnetFakePrintLibrary() { return &g_library; }

QX_FAKE_EXPORT int32_t QX_CALL QXUXInit() {
  std::lock_guard<std::mutex> hold(g_library.lock);
  ++g_library.initCalls;
  return 0;
}

QX_FAKE_EXPORT int32_t QX_CALL QXUXSearchPrinters(QXDIDinfo* records, uint32_t size, uint32_t* needed,
                                                  uint32_t* count) {
  std::lock_guard<std::mutex> hold(g_library.lock);
  ++g_library.searchCalls;
  // Null count pointers answer 201. No printers answer 100 after the counts are set. A buffer
  // smaller than needed answers 1, so a caller can size it from needed, for example two printers
  // need 2 * sizeof(QXDIDinfo).
  if (needed == nullptr || count == nullptr) return 201;
  *count = static_cast<uint32_t>(g_library.printers.size());
  *needed = *count * static_cast<uint32_t>(sizeof(QXDIDinfo));
  if (*count == 0) return 100;
  if (records == nullptr || size < *needed) return 1;
  for (size_t i = 0; i < g_library.printers.size(); ++i) records[i] = g_library.printers[i];
  return 0;
}

QX_FAKE_EXPORT int32_t QX_CALL QXUASendImagePrint(const void* setP, const QXDBandImageParams* band, const void*,
                                                  int32_t memClear, PrintCompletionCallback callback, int32_t jobId,
                                                  const QXDIDinfo* printer) {
  using namespace qx;
  auto* job = new testing::Job{
      callback, testing::FakeCompletion::kOnJobThread, 0, 0, plat::kInvalidHandle, plat::kInvalidHandle};
  int32_t answer = 0;
  {
    std::lock_guard<std::mutex> hold(g_library.lock);
    testing::FakeSend send;
    send.tick = plat::GetTickCount();
    send.band = *band;
    send.printer = *printer;
    std::memcpy(send.params.data(), setP, send.params.size());
    send.memClear = memClear;
    send.jobId = jobId;
    send.callback = callback != nullptr;
    g_library.sends.push_back(send);
    const auto& answers = g_library.sendAnswers;
    // One answer per call, the last repeated: with answers {5, 0} the first send gets 5 and every
    // later one gets 0.
    if (!answers.empty()) answer = answers[std::min(g_library.sends.size(), answers.size()) - 1];
    job->completion = g_library.completion;
    job->jobMs = g_library.jobMs;
    job->lingerMs = g_library.lingerMs;
    job->release = g_library.releaseHeldJobs;
  }
  // A nonzero answer starts no job and never calls back.
  if (answer != 0) {
    delete job;
    return answer;
  }
  const bool beforeReturn = job->completion == testing::FakeCompletion::kBeforeReturn;
  plat::Handle calledBack = beforeReturn ? plat::CreateEvent(true, false) : plat::kInvalidHandle;
  job->calledBack = calledBack;
  const plat::Handle thread = plat::BeginThread(&testing::RunJob, job, nullptr);
  {
    std::lock_guard<std::mutex> hold(g_library.lock);
    g_library.jobThreads.push_back(thread);
  }
  // The callback has returned before the send does; RunJob left the job alive for this deletion.
  if (beforeReturn) {
    plat::WaitForSingleObject(calledBack, plat::kInfinite);
    plat::CloseHandle(calledBack);
    delete job;
  }
  return 0;
}
