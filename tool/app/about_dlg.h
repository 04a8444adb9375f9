// The About box, opened from the system menu.
#pragma once

#include "tool/app/tool_resources.h"
#include "tool/ui/dialog.h"

namespace qx::tool {

class CAboutDlg : public ui::CDialog {
 public:
  static constexpr int32_t IDD = IDD_ABOUTBOX;
  explicit CAboutDlg(ui::UiContext& ui) : ui::CDialog(ui, IDD) {}
};

}  // namespace qx::tool
