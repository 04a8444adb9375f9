// Helpers of the print-job tests: the jobs' completion callbacks as a test waits for them, and a
// job placed straight into a printer's print list, as the layout stages would leave it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "clock.h"
#include "engines/job_threads.h"
#include "fendral.h"
#include "link/link_globals.h"

namespace qx::testing {

struct CompletedJob {
  int32_t errCode;
  int16_t printFlag;
  int16_t usbNo;
  int32_t jobId;
  int32_t copyNumber;
};

// Every completion callback of the test process, in the order they came.
class Completions {
 public:
  static void QX_CALL Callback(int32_t errCode, int16_t printFlag, int16_t usbNo, int32_t jobId, int32_t copyNumber) {
    std::lock_guard<std::mutex> guard(lock());
    jobs().push_back({errCode, printFlag, usbNo, jobId, copyNumber});
    arrived().notify_all();
  }
  static void Clear() {
    std::lock_guard<std::mutex> guard(lock());
    jobs().clear();
  }
  // Real time: a job of the test that does not end within it has hung. A sanitizer build on a loaded
  // machine takes half a minute for a job that ends.
  static bool WaitFor(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(120)) {
    std::unique_lock<std::mutex> guard(lock());
    return arrived().wait_for(guard, limit, [&] { return jobs().size() >= count; });
  }
  static std::vector<CompletedJob> Jobs() {
    std::lock_guard<std::mutex> guard(lock());
    return jobs();
  }

 private:
  static std::mutex& lock() {
    static std::mutex m;
    return m;
  }
  static std::condition_variable& arrived() {
    static std::condition_variable c;
    return c;
  }
  static std::vector<CompletedJob>& jobs() {
    static std::vector<CompletedJob> j;
    return j;
  }
};

// Real time until the process's job threads have all ended; false when one still runs.
inline bool JobThreadsEnd(std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto scaled = static_cast<uint64_t>(limit.count()) * 1000u * plat::TimeScale();
  return printctl::WaitForJobThreads(static_cast<uint32_t>(std::min<uint64_t>(scaled, 0xFFFFFFF0u)));
}

// A job registered on the printer's deck and moved into its print list; its sequence id.
inline int32_t JobInPrintList(int32_t slot, int32_t group, int32_t status) {
  int32_t kind = 0, seqId = -1;
  if (!printctl::g_printJobInfoList.RegisterJob(slot, group, &kind, &seqId, 8)) return -1;
  if (!printctl::g_printJobInfoList.WaitToStart(slot, seqId, 0)) return -1;
  if (!printctl::g_printJobInfoList.MoveJob_WaitingToPrint(slot, seqId, 0, 0, 0)) return -1;
  printctl::g_printJobInfoList.SetJobStatus(slot, seqId, status);
  return seqId;
}

}  // namespace qx::testing
