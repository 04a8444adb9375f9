// Keeps the simulator's notices (sim/notices.h) for a test while it lives; the previous sink comes back
// afterwards. NoticeHold also holds whoever gives a notice until the test lets it go.
#pragma once

#include <chrono>
#include <condition_variable>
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

// Keeps the notices, and holds the thread giving one inside Notice until Release, so that a test can
// keep that thread busy at a known point. Should nobody release it, it goes on after kBound, and
// heldTooLong says so.
class NoticeHold {
 public:
  static constexpr std::chrono::seconds kBound{20};

  NoticeHold()
      : previous_(sim::SetNoticeSink([this](const std::string& line) {
          std::unique_lock<std::mutex> lock(mutex_);
          lines_.push_back(line);
          changed_.notify_all();
          if (!changed_.wait_for(lock, kBound, [this] { return released_; })) heldTooLong_ = true;
        })) {}
  ~NoticeHold() {
    Release();
    sim::SetNoticeSink(std::move(previous_));
  }
  NoticeHold(const NoticeHold&) = delete;
  NoticeHold& operator=(const NoticeHold&) = delete;

  // Whether a notice came (within kBound); its giver is held from then on.
  bool AwaitNotice() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kBound, [this] { return !lines_.empty(); });
  }
  // Lets the held thread go on, and every later one pass.
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  bool heldTooLong() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return heldTooLong_;
  }
  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  bool released_ = false;
  bool heldTooLong_ = false;
  sim::NoticeSink previous_;
};

}  // namespace qx::testing
