/*
 * Splits a row range into strips sized by the amount of work and runs them on the imaging pool,
 * under a process-wide thread limit.
 */
#include "imaging/parallel_rows.h"

#include <algorithm>
#include <atomic>

#include "imaging/imaging_thread_pool.h"

namespace qx {

namespace {

std::atomic<int> g_threadLimit{0};

// Below this many samples a strip is not worth a thread of its own.
constexpr int64_t kWorkPerThread = 1 << 17;

int ThreadCount(int32_t rows, int64_t work) {
  const int limit = ImagingThreads();
  // One thread per 131,072 samples, and at least one: 400 rows of 1,000 samples give 400,000 /
  // 131,072 = 3.
  const int64_t byWork = std::max<int64_t>(1, work / kWorkPerThread);
  return static_cast<int>(std::min<int64_t>({limit, byWork, rows}));
}

}  // namespace

int ImagingThreads() {
  const int limit = g_threadLimit.load(std::memory_order_relaxed);
  return limit > 0 ? limit : DefaultImagingThreads();
}

int SetImagingThreadLimit(int limit) { return g_threadLimit.exchange(limit); }

void ParallelRows(int32_t rows, int64_t workPerRow, const std::function<void(int32_t, int32_t)>& strip) {
  if (rows <= 0) {
    return;
  }
  const int threads = ThreadCount(rows, static_cast<int64_t>(rows) * std::max<int64_t>(workPerRow, 1));
  if (threads <= 1) {
    strip(0, rows);
    return;
  }
  // Strip i covers rows x i / threads up to rows x (i + 1) / threads, computed in 64-bit; 7 rows
  // over 3 threads give 0-2, 2-4 and 4-7.
  auto bound = [&](int i) { return static_cast<int32_t>(static_cast<int64_t>(rows) * i / threads); };
  RunOnImagingThreads(threads, [&](int i) { strip(bound(i), bound(i + 1)); });
}

}  // namespace qx
