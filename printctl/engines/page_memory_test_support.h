// Whether a call made a large buffer: the process's peak resident memory after it against what the
// process held before it. A page of pixels that was made and filled raises the peak by its size.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace qx::testing {

class PageMemoryWatch {
 public:
  // More than any small page and its working copies, far less than a page that may not be made.
  static constexpr int64_t kSlackBytes = 256ll << 20;

  PageMemoryWatch() : residentBefore_(ResidentBytes()), peakBefore_(PeakBytes()) {}

  // True while the peak has stayed below what was held before and the slack.
  bool NoLargeBuffer() const { return PeakBytes() <= std::max(peakBefore_, residentBefore_ + kSlackBytes); }
  int64_t PeakRiseBytes() const { return PeakBytes() - residentBefore_; }

 private:
  static int64_t PeakBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return int64_t{usage.ru_maxrss} * 1024;
  }
  static int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
  }

  int64_t residentBefore_;
  int64_t peakBefore_;
};

}  // namespace qx::testing
