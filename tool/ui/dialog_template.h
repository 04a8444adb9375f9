// A dialog described as a template of controls, in dialog units, as the tool's resources give it.
// Back ends turn a template into a window; the layout is the template's, whatever the window system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qx::tool::ui {

// The ids every dialog shares.
inline constexpr int32_t IDOK = 1;
inline constexpr int32_t IDCANCEL = 2;
// A control that no command or text lookup names.
inline constexpr int32_t IDC_STATIC = -1;

enum class ControlKind {
  kStatic,       // text
  kFrame,        // an empty etched frame
  kIcon,         // shows the icon of `iconId`
  kPushButton,
  kRadioButton,  // an auto radio button
  kProgressBar,
};

// Style bits of a control.
inline constexpr uint32_t kStyleCentered = 1u << 0;    // text centred
inline constexpr uint32_t kStyleNotify = 1u << 1;      // a static that sends its id as a command when clicked
inline constexpr uint32_t kStyleGroup = 1u << 2;       // starts a radio group (the group runs to the next one)
inline constexpr uint32_t kStyleHidden = 1u << 3;      // created hidden
inline constexpr uint32_t kStyleDefault = 1u << 4;     // the default push button (Enter)
inline constexpr uint32_t kStyleTabStop = 1u << 5;

struct Rect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

struct ControlTemplate {
  ControlKind kind = ControlKind::kStatic;
  int32_t id = IDC_STATIC;
  std::string text;
  Rect rect;  // dialog units
  uint32_t style = 0;
  int32_t iconId = 0;  // for kIcon
};

// Style bits of a dialog.
inline constexpr uint32_t kDialogMinimizeBox = 1u << 0;
inline constexpr uint32_t kDialogSystemMenu = 1u << 1;

struct DialogTemplate {
  int32_t id = 0;
  std::string caption;
  int32_t width = 0;  // dialog units
  int32_t height = 0;
  uint32_t style = kDialogSystemMenu;
  std::vector<ControlTemplate> controls;

  // The control of `id`, or null.
  const ControlTemplate* Find(int32_t controlId) const;
  // The template's default push button, or null.
  const ControlTemplate* FindDefaultButton() const;
  // The push button Enter presses while the control `focusId` has the focus: a push button is the
  // default while it has the focus (moving the focus to a button makes it the one Enter presses), else
  // the template's default button. Null when Enter is IDOK.
  const ControlTemplate* FindEnterButton(int32_t focusId) const;
};

}  // namespace qx::tool::ui
