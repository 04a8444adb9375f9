/*
 * Finds controls in a template by id and picks the push button that Enter presses.
 */
#include "tool/ui/dialog_template.h"

namespace qx::tool::ui {

const ControlTemplate* DialogTemplate::Find(int32_t controlId) const {
  // IDC_STATIC names no control, so a lookup for it always fails, even though controls carry it as
  // their default id.
  if (controlId == IDC_STATIC) return nullptr;
  for (const ControlTemplate& control : controls) {
    if (control.id == controlId) return &control;
  }
  return nullptr;
}

const ControlTemplate* DialogTemplate::FindDefaultButton() const {
  for (const ControlTemplate& control : controls) {
    if (control.kind == ControlKind::kPushButton && (control.style & kStyleDefault) != 0) return &control;
  }
  return nullptr;
}

const ControlTemplate* DialogTemplate::FindEnterButton(int32_t focusId) const {
  const ControlTemplate* focused = Find(focusId);
  // A focused push button wins. Otherwise the first push button with kStyleDefault is used, or
  // null.
  if (focused != nullptr && focused->kind == ControlKind::kPushButton) return focused;
  return FindDefaultButton();
}

}  // namespace qx::tool::ui
