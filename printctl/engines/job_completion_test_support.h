// The completion callbacks of the print-job tests as a test waits for them, and the end of the
// process's job threads; for the tests of both builds.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "profile/build_exports.h"
#include "engines/job_threads.h"
#include "platform/clock.h"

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

}  // namespace qx::testing
