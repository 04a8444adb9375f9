#include "parallel_rows.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace qx {

namespace {

std::atomic<int> g_threadLimit{0};

// Below this many samples a strip is not worth a thread of its own.
constexpr int64_t kWorkPerThread = 1 << 17;
constexpr int kMaxThreads = 8;

}  // namespace

int ImagingThreads() {
  const int limit = g_threadLimit.load(std::memory_order_relaxed);
  return limit > 0 ? limit : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxThreads);
}

namespace {

int ThreadCount(int32_t rows, int64_t work) {
  const int limit = ImagingThreads();
  const int64_t byWork = std::max<int64_t>(1, work / kWorkPerThread);
  return static_cast<int>(std::min<int64_t>({limit, byWork, rows}));
}

}  // namespace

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
  std::vector<std::thread> workers;
  workers.reserve(threads - 1);
  auto bound = [&](int i) { return static_cast<int32_t>(static_cast<int64_t>(rows) * i / threads); };
  for (int i = 1; i < threads; ++i) {
    try {
      workers.emplace_back(strip, bound(i), bound(i + 1));
    } catch (const std::system_error&) {
      // No thread to be had: the calling thread takes the remaining strips itself.
      strip(bound(i), rows);
      break;
    }
  }
  strip(0, bound(1));
  for (std::thread& t : workers) {
    t.join();
  }
}

}  // namespace qx
