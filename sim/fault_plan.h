// The faults injected into one device function, and which of them the next request meets.
#pragma once

#include <optional>
#include <vector>

#include "sim/fault.h"

namespace qx::sim {

class FaultPlan {
 public:
  void Add(const Fault& fault);
  void Clear() { faults_.clear(); }
  // The first fault that hits a request of `target` (a write of `bytes`); a counted fault uses up one
  // of its times.
  std::optional<Fault> Take(FaultTarget target, uint32_t bytes = 0);
  // Requests a fault has hit so far, cleared faults' hits included.
  uint32_t hits() const { return hits_; }

 private:
  struct Entry {
    Fault fault;
    uint32_t left;  // 0 with kEveryTime: unlimited
    uint32_t passing;  // requests still let through before the first hit
  };
  std::vector<Entry> faults_;
  uint32_t hits_ = 0;
};

}  // namespace qx::sim
