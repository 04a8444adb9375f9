/*
 * Keeps a progress bar's range, position and step, clamping the position and pushing changes to
 * the bound window.
 */
#include <algorithm>

#include "tool/ui/dialog.h"

namespace qx::tool::ui {

void CProgressCtrl::SetRange(int32_t lower, int32_t upper) {
  lower_ = lower;
  upper_ = upper;
  // A bar's position always lies within its range.
  position_ = std::clamp(position_, std::min(lower_, upper_), std::max(lower_, upper_));
  Apply();
}

void CProgressCtrl::SetPos(int32_t position) {
  // Clamping uses the min and max of the bounds, so a reversed range like 100..0 still works: 150
  // becomes 100.
  position_ = std::clamp(position, std::min(lower_, upper_), std::max(lower_, upper_));
  Apply();
}

// Only stored; Apply does not send the step.
void CProgressCtrl::SetStep(int32_t step) { step_ = step; }

void CProgressCtrl::Apply() const {
  if (dialog_ != nullptr && dialog_->window() != nullptr) {
    dialog_->window()->SetProgress(id_, lower_, upper_, position_);
  }
}

}  // namespace qx::tool::ui
