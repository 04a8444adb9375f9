// Keeps the simulator's notices (sim/notices.h) for a test while it lives; the previous sink comes back
// afterwards.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "sim/notices.h"

namespace qx::testing {

class NoticeCapture {
 public:
  NoticeCapture()
      : previous_(sim::SetNoticeSink([this](const std::string& line) {
          std::lock_guard<std::mutex> lock(mutex_);
          lines_.push_back(line);
        })) {}
  ~NoticeCapture() { sim::SetNoticeSink(std::move(previous_)); }
  NoticeCapture(const NoticeCapture&) = delete;
  NoticeCapture& operator=(const NoticeCapture&) = delete;

  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  sim::NoticeSink previous_;
};

}  // namespace qx::testing
