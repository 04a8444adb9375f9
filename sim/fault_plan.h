// The faults injected into one device function, and which of them the next request meets.
#pragma once

#include <optional>
#include <vector>

#include "fault.h"

namespace qx::sim {

class FaultPlan {
 public:
  void Add(const Fault& fault);
  void Clear() { faults_.clear(); }
  // The first fault that hits a request of `target`; a counted fault uses up one of its times.
  std::optional<Fault> Take(FaultTarget target);

 private:
  struct Entry {
    Fault fault;
    uint32_t left;  // 0 with kEveryTime: unlimited
  };
  std::vector<Entry> faults_;
};

}  // namespace qx::sim
