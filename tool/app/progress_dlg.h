// The modeless progress window shown while a pattern prints. Its bar, percentage and Cancel button
// stay hidden; only the status text is used.
#pragma once

#include <cstdint>
#include <string>

#include "tool/app/tool_resources.h"
#include "tool/ui/dialog.h"

namespace qx::tool {

class CProgressDlg : public ui::CDialog {
 public:
  static constexpr int32_t IDD = IDD_PROGRESS;
  // The caption's string id when none is given (the table has none of that id).
  static constexpr int32_t kDefaultCaptionId = 104;

  CProgressDlg(ui::UiContext& ui, int32_t captionId = 0);
  ~CProgressDlg() override;

  // Disables the owner (`owner`, or the program's main window when null) when it is enabled, for as
  // long as the window exists; false when the window cannot be made (the owner is then enabled again).
  bool Create(ui::CDialog* owner);
  void SetStatus(const std::string& text);
  // Dispatches the pending input of the thread, then reads and clears the cancel flag.
  bool CheckCancelButton();
  // Enables the owner again when Create had disabled it.
  bool DestroyWindow() override;

 protected:
  bool OnInitDialog() override;
  // Enter must not close the window.
  void OnOK() override {}
  void OnCancel() override { m_bCancel = true; }
  void DoDataExchange() override;

 private:
  int32_t m_nCaptionId;
  ui::CProgressCtrl m_Progress;
  ui::CDialog* m_pParentWnd = nullptr;
  bool m_bParentDisabled = false;
  int32_t m_nLower = 0;
  int32_t m_nUpper = 100;
  int32_t m_nStep = 10;
  bool m_bCancel = false;
};

}  // namespace qx::tool
