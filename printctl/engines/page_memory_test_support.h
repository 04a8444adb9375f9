// Whether a call made a large buffer: the process's resident memory at its highest since the watch
// began, against what it held then. A page of pixels that was made and filled raises it by its size.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace qx::testing {

class PageMemoryWatch {
 public:
  // More than a small page, its working copies and a sanitizer's held memory; far less than a page
  // that may not be made.
  static constexpr int64_t kSlackBytes = 512ll << 20;

  // Starts the process's high-water mark afresh, so that what earlier tests held does not hide a rise.
  PageMemoryWatch() {
    std::ofstream("/proc/self/clear_refs") << "5";
    residentBefore_ = StatusBytes("VmRSS:");
  }

  bool NoLargeBuffer() const { return PeakRiseBytes() <= kSlackBytes; }
  int64_t PeakRiseBytes() const { return StatusBytes("VmHWM:") - residentBefore_; }

 private:
  // A "kB" field of /proc/self/status, in bytes.
  static int64_t StatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    int64_t kilobytes = 0;
    std::string unit;
    while (status >> name) {
      if (name == field && status >> kilobytes) return kilobytes * 1024;
      std::getline(status, unit);
    }
    return 0;
  }

  int64_t residentBefore_ = 0;
};

}  // namespace qx::testing
