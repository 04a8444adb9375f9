/*
 * Holds injected faults in order. Take hands out the first fault that matches a request once its
 * passing requests are used up, and counts every hit.
 */
#include "sim/fault_plan.h"

namespace qx::sim {

void FaultPlan::Add(const Fault& fault) {
  Fault f = fault;
  // An open fault is forced onto open requests, whatever targets it was given.
  if (f.kind == FaultKind::FailedOpen) f.targets = kOnOpen;
  faults_.push_back({f, f.times, f.after});
}

std::optional<Fault> FaultPlan::Take(FaultTarget target, uint32_t bytes) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if ((it->fault.targets & target) == 0) continue;
    // A write shorter than the fault's minimum neither spends a pass nor gets hit.
    if (target == kOnWrite && bytes < it->fault.minBytes) continue;
    if (it->passing > 0) {
      --it->passing;
      continue;
    }
    Fault hit = it->fault;
    ++hits_;
    // A kEveryTime fault stays until cleared; any other is erased on its last hit.
    if (hit.times != Fault::kEveryTime && --it->left == 0) faults_.erase(it);
    return hit;
  }
  return std::nullopt;
}

}  // namespace qx::sim
