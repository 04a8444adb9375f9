/*
 * Shows a modeless status window that keeps its owner disabled while it exists. Create disables an
 * enabled owner and remembers doing so, and DestroyWindow (also reached from the destructor)
 * enables it again. CheckCancelButton must be called while work runs, since it dispatches the
 * queued input.
 */
#include "tool/app/progress_dlg.h"

namespace qx::tool {

CProgressDlg::CProgressDlg(ui::UiContext& ui, int32_t captionId)
    : ui::CDialog(ui, IDD), m_nCaptionId(captionId != 0 ? captionId : kDefaultCaptionId) {}

CProgressDlg::~CProgressDlg() {
  if (IsWindowOpen()) DestroyWindow();
}

bool CProgressDlg::Create(ui::CDialog* owner) {
  // With no owner and no main window, the parent stays null and nothing is disabled.
  m_pParentWnd = owner != nullptr ? owner : (ui().app != nullptr ? ui().app->m_pMainWnd : nullptr);
  m_bParentDisabled = false;
  // Only an owner that was enabled is disabled and flagged, so DestroyWindow never enables a
  // window that someone else had disabled.
  if (m_pParentWnd != nullptr && m_pParentWnd->IsWindowEnabled()) {
    m_pParentWnd->EnableWindow(false);
    m_bParentDisabled = true;
  }
  if (!ui::CDialog::Create(m_pParentWnd)) {
    if (m_bParentDisabled) m_pParentWnd->EnableWindow(true);
    m_bParentDisabled = false;
    return false;
  }
  return true;
}

bool CProgressDlg::DestroyWindow() {
  if (m_bParentDisabled && m_pParentWnd != nullptr) {
    m_pParentWnd->EnableWindow(true);
    m_bParentDisabled = false;
  }
  return ui::CDialog::DestroyWindow();
}

void CProgressDlg::SetStatus(const std::string& text) { SetDlgItemText(IDC_STATUS, text); }

bool CProgressDlg::CheckCancelButton() {
  // Dispatching first lets a queued Escape reach OnCancel and set the flag before it is read.
  // Clearing makes a second call return false until another Cancel arrives.
  ui().backend.PumpPendingEvents();
  const bool cancel = m_bCancel;
  m_bCancel = false;
  return cancel;
}

void CProgressDlg::DoDataExchange() { DDX_Control(IDC_PROGRESS_BAR, m_Progress); }

bool CProgressDlg::OnInitDialog() {
  m_Progress.SetRange(m_nLower, m_nUpper);
  m_Progress.SetStep(m_nStep);
  m_Progress.SetPos(m_nLower);
  SetWindowText(ui().resources.LoadString(m_nCaptionId));
  return true;
}

}  // namespace qx::tool
