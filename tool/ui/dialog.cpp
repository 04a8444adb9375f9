/*
 * Runs dialogs made from resource templates over the window back end. MakeWindow builds the window
 * and sets its icons. DoModal and Create then run data exchange before OnInitDialog, and DoModal
 * runs the back end's modal loop unless EndDialog already ran; it destroys the window afterwards.
 * The flags modal_, loopRunning_ and endRequested_ tie EndDialog and DestroyWindow to that loop.
 * Window events pass through Dispatch to the message map, then to DefaultProcessing, which sends
 * OK and Cancel to OnOK and OnCancel and hands other commands to the application. With no window
 * open, the control and window accessors do nothing or answer empty values.
 */
#include "tool/ui/dialog.h"

namespace qx::tool::ui {

CDialog::CDialog(UiContext& ui, int32_t templateId) : ui_(ui), templateId_(templateId) {}

// The window goes without its destroy message: a derived dialog's handlers are gone by now.
CDialog::~CDialog() = default;

// The base dialog has no rows, so every message falls to DefaultProcessing. The empty map is built
// once and shared.
const MessageMap& CDialog::GetMessageMap() const {
  static const MessageMap kNoEntries;
  return kNoEntries;
}

// An explicit owner wins. Otherwise the main window is used, unless this dialog is itself the main
// window, since it cannot own itself. Null makes an unowned window.
BackendWindow* CDialog::OwnerWindow(CDialog* owner) const {
  if (owner != nullptr) return owner->window();
  CDialog* mainWindow = ui_.app != nullptr ? ui_.app->m_pMainWnd : nullptr;
  if (mainWindow != nullptr && mainWindow != this) return mainWindow->window();
  return nullptr;
}

bool CDialog::MakeWindow(CDialog* owner) {
  // A dialog holds at most one window, so a second DoModal or Create while one is open fails.
  if (window_ != nullptr) return false;
  const DialogTemplate* dialog = ui_.resources.FindDialog(templateId_);
  if (dialog == nullptr) return false;
  window_ = ui_.backend.CreateDialogWindow(*dialog, OwnerWindow(owner), this);
  if (window_ == nullptr) return false;
  // Each icon control gets the icon of its iconId. A null icon (id 0) is not applied.
  for (const ControlTemplate& control : dialog->controls) {
    if (control.kind != ControlKind::kIcon) continue;
    Icon icon = ui_.resources.LoadIcon(control.iconId);
    if (!icon.IsNull()) window_->SetControlIcons(icon);
  }
  return true;
}

int32_t CDialog::DoModal(CDialog* owner) {
  if (!MakeWindow(owner)) return -1;
  // The end state is reset before OnInitDialog. An EndDialog called there is then recorded, and
  // the loop below is skipped.
  modal_ = true;
  endRequested_ = false;
  endResult_ = 0;
  DoDataExchange();
  OnInitDialog();
  // The owner takes no input while its modal window runs, as a modal window's owner never does.
  BackendWindow* ownerWindow = OwnerWindow(owner);
  bool ownerDisabled = false;
  if (ownerWindow != nullptr && ownerWindow->IsWindowEnabled()) {
    ownerWindow->EnableWindow(false);
    ownerDisabled = true;
  }
  // Starts from the result EndDialog left, so an end requested during OnInitDialog is returned
  // without running a loop.
  int32_t result = endResult_;
  // window_ is also null here when OnInitDialog destroyed the window, because DestroyWindow
  // outside the loop releases it at once.
  if (!endRequested_ && window_ != nullptr) {
    loopRunning_ = true;
    result = ui_.backend.RunModal(*window_);
    loopRunning_ = false;
  }
  // The owner is enabled before its modal window goes, so that it is the window activated next
  // (unless the owner's window went meanwhile).
  if (ownerDisabled && OwnerWindow(owner) == ownerWindow) ownerWindow->EnableWindow(true);
  // Skipped when the window already went (DestroyWindow outside the loop), which dispatched
  // kDestroy itself. Otherwise kDestroy is sent while the window still exists.
  if (window_ != nullptr) {
    Dispatch(Message::kDestroy);
    window_.reset();
  }
  modal_ = false;
  return result;
}

bool CDialog::Create(CDialog* owner) {
  if (!MakeWindow(owner)) return false;
  // Modeless, so EndDialog, which checks modal_, does nothing for this dialog.
  modal_ = false;
  DoDataExchange();
  OnInitDialog();
  // OnInitDialog may have destroyed the window, so it is shown only if it still exists, and the
  // result reports that.
  if (window_ != nullptr) window_->Show();
  return window_ != nullptr;
}

bool CDialog::DestroyWindow() {
  if (window_ == nullptr) return false;
  if (loopRunning_) {
    // The modal loop still runs on this window: it ends, and DoModal destroys the window after it.
    EndDialog(-1);
    return true;
  }
  // Outside a modal loop, the destroy message and the window's release happen at once.
  Dispatch(Message::kDestroy);
  window_.reset();
  return true;
}

void CDialog::EndDialog(int32_t result) {
  // Ignored for modeless dialogs and with no window. Before the loop starts only the flags are
  // set, and DoModal reads them instead of running the loop.
  if (window_ == nullptr || !modal_) return;
  endRequested_ = true;
  endResult_ = result;
  if (loopRunning_) ui_.backend.EndModal(*window_, result);
}

// Rows are tried in map order and only the first match runs. kCommand rows also need firstId <= id
// <= lastId; other messages match on type alone. For example, a row for 1000..1005 takes id 1003
// but not 1006.
int32_t CDialog::Dispatch(Message message, int32_t id) {
  for (const MessageMapEntry& entry : GetMessageMap()) {
    if (entry.message != message) continue;
    if (message == Message::kCommand && (id < entry.firstId || id > entry.lastId)) continue;
    return entry.handler(id);
  }
  return DefaultProcessing(message, id);
}

int32_t CDialog::DefaultProcessing(Message message, int32_t id) {
  switch (message) {
    // IDOK and IDCANCEL go to the overridable OnOK and OnCancel. Any other command no row took
    // goes to the application, when there is one.
    case Message::kCommand:
      if (id == IDOK) {
        OnOK();
      } else if (id == IDCANCEL) {
        OnCancel();
      } else if (ui_.app != nullptr) {
        ui_.app->Dispatch(id);
      }
      return 0;
    case Message::kSysCommand:
      // The close box and the menu's Close cancel the dialog; minimising and restoring are the window
      // system's own.
      if (id == SC_CLOSE) Dispatch(Message::kCommand, IDCANCEL);
      return 0;
    // These messages need no default action and answer 0.
    case Message::kPaint:
    case Message::kQueryDragIcon:
    case Message::kDestroy:
      return 0;
  }
  return 0;
}

// The back end's callbacks all route through Dispatch, so message-map rows see window events
// before the default processing.
void CDialog::OnWindowCommand(int32_t id) { Dispatch(Message::kCommand, id); }
void CDialog::OnWindowSysCommand(int32_t id) { Dispatch(Message::kSysCommand, id); }
void CDialog::OnWindowPaint() { Dispatch(Message::kPaint); }

// Binds the bar to this dialog and control id, then pushes its stored range and position to the
// window at once.
void CDialog::DDX_Control(int32_t id, CProgressCtrl& control) {
  control.dialog_ = this;
  control.id_ = id;
  control.Apply();
}

void CDialog::SetDlgItemText(int32_t id, const std::string& text) {
  if (window_ != nullptr) window_->SetItemText(id, text);
}

// The accessors answer empty text, false or 0 when no window is open.
std::string CDialog::GetDlgItemText(int32_t id) const { return window_ != nullptr ? window_->GetItemText(id) : ""; }

void CDialog::EnableDlgItem(int32_t id, bool enable) {
  if (window_ != nullptr) window_->EnableItem(id, enable);
}

bool CDialog::IsDlgItemEnabled(int32_t id) const { return window_ != nullptr && window_->IsItemEnabled(id); }

void CDialog::ShowDlgItem(int32_t id, bool show) {
  if (window_ != nullptr) window_->ShowItem(id, show);
}

bool CDialog::IsDlgItemVisible(int32_t id) const { return window_ != nullptr && window_->IsItemVisible(id); }

void CDialog::CheckRadioButton(int32_t firstId, int32_t lastId, int32_t checkId) {
  if (window_ == nullptr) return;
  // The new one is checked first, so that a group never shows two checked buttons or none between.
  if (checkId >= firstId && checkId <= lastId) window_->SetCheck(checkId, true);
  // Every other id in the range is cleared. A checkId outside the range therefore leaves the whole
  // group unchecked.
  for (int32_t id = firstId; id <= lastId; ++id) {
    if (id != checkId) window_->SetCheck(id, false);
  }
}

int32_t CDialog::GetCheckedRadioButton(int32_t firstId, int32_t lastId) const {
  if (window_ == nullptr) return 0;
  // The lowest checked id wins if several are checked.
  for (int32_t id = firstId; id <= lastId; ++id) {
    if (window_->GetCheck(id)) return id;
  }
  return 0;
}

void CDialog::GotoDlgCtrl(int32_t id) {
  if (window_ != nullptr) window_->SetFocusItem(id);
}

int32_t CDialog::GetFocusDlgItem() const { return window_ != nullptr ? window_->GetFocusItem() : 0; }

void CDialog::SetWindowText(const std::string& text) {
  if (window_ != nullptr) window_->SetCaption(text);
}

std::string CDialog::GetWindowText() const { return window_ != nullptr ? window_->GetCaption() : ""; }

// The result is inverted: true means the window was disabled before the call. With no window the
// result is false and nothing changes.
bool CDialog::EnableWindow(bool enable) {
  if (window_ == nullptr) return false;
  bool wasDisabled = !window_->IsWindowEnabled();
  window_->EnableWindow(enable);
  return wasDisabled;
}

bool CDialog::IsWindowEnabled() const { return window_ != nullptr && window_->IsWindowEnabled(); }
bool CDialog::IsIconic() const { return window_ != nullptr && window_->IsMinimized(); }
int32_t CDialog::ClientWidth() const { return window_ != nullptr ? window_->ClientWidth() : 0; }
int32_t CDialog::ClientHeight() const { return window_ != nullptr ? window_->ClientHeight() : 0; }

void CDialog::SetIcon(const Icon& icon, bool big) {
  if (window_ != nullptr) window_->SetIcon(icon, big);
}

// Fails without a window or without a system menu; otherwise the back end appends the item.
bool CDialog::AppendSystemMenu(int32_t id, const std::string& text) {
  if (window_ == nullptr || !window_->HasSystemMenu()) return false;
  window_->AppendSystemMenu(id, text);
  return true;
}

// With no window open, the back end gets a null owner.
int32_t CDialog::MessageBox(const std::string& text, const std::string& caption, uint32_t type) {
  return ui_.backend.MessageBox(window_.get(), text, caption, type);
}

}  // namespace qx::tool::ui
