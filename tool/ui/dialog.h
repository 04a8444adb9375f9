// The dialog layer: dialogs made from templates, with message maps (command ranges included), radio
// groups, a system menu and message boxes, over a window back end. Everything runs on the
// user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tool/ui/resources.h"
#include "tool/ui/window_backend.h"

namespace qx::tool::ui {

class CWinApp;

// What the dialogs of one program share.
struct UiContext {
  WindowBackend& backend;
  const Resources& resources;
  CWinApp* app = nullptr;  // gets the commands no dialog handles
};

enum class Message {
  kCommand,        // id: the control or menu command
  kSysCommand,     // id: the system-menu command
  kPaint,
  kQueryDragIcon,  // the handler answers an icon id
  kDestroy,
};

// One row of a message map: the message, for commands the id range, and the handler, which answers
// the message's result (0 for most).
struct MessageMapEntry {
  Message message = Message::kCommand;
  int32_t firstId = 0;
  int32_t lastId = 0;
  std::function<int32_t(int32_t id)> handler;
};
using MessageMap = std::vector<MessageMapEntry>;

MessageMapEntry OnMessage(Message message, std::function<void(int32_t id)> handler);
MessageMapEntry OnMessageResult(Message message, std::function<int32_t(int32_t id)> handler);
MessageMapEntry OnCommand(int32_t id, std::function<void()> handler);
MessageMapEntry OnCommandRange(int32_t firstId, int32_t lastId, std::function<void(int32_t id)> handler);

class CDialog;

// A progress bar of a dialog, bound to its control by the dialog's data exchange.
class CProgressCtrl {
 public:
  void SetRange(int32_t lower, int32_t upper);
  void SetPos(int32_t position);
  void SetStep(int32_t step);
  int32_t GetPos() const { return position_; }
  int32_t GetStep() const { return step_; }
  bool IsBound() const { return dialog_ != nullptr; }

 private:
  friend class CDialog;
  void Apply() const;

  CDialog* dialog_ = nullptr;
  int32_t id_ = 0;
  int32_t lower_ = 0;
  int32_t upper_ = 100;
  int32_t position_ = 0;
  int32_t step_ = 10;
};

class CDialog : public WindowEvents {
 public:
  CDialog(UiContext& ui, int32_t templateId);
  ~CDialog() override;
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // Makes the window (owned by `owner`'s window when given), initialises it, and runs it until
  // EndDialog; the window is destroyed before it returns. -1 when the window cannot be made.
  int32_t DoModal(CDialog* owner = nullptr);
  // A modeless window, shown; false when it cannot be made.
  bool Create(CDialog* owner);
  virtual bool DestroyWindow();
  void EndDialog(int32_t result);
  bool IsWindowOpen() const { return window_ != nullptr; }

  // Runs the message map: the first row that takes the message (and id), else the default processing.
  int32_t Dispatch(Message message, int32_t id = 0);

  // Controls.
  void SetDlgItemText(int32_t id, const std::string& text);
  std::string GetDlgItemText(int32_t id) const;
  void EnableDlgItem(int32_t id, bool enable);
  bool IsDlgItemEnabled(int32_t id) const;
  void ShowDlgItem(int32_t id, bool show);
  bool IsDlgItemVisible(int32_t id) const;
  // Checks `checkId` and clears the other radio buttons of firstId..lastId.
  void CheckRadioButton(int32_t firstId, int32_t lastId, int32_t checkId);
  // The checked radio button of firstId..lastId, 0 when none is.
  int32_t GetCheckedRadioButton(int32_t firstId, int32_t lastId) const;
  // Moves the focus to the control (the dialog's next-control message).
  void GotoDlgCtrl(int32_t id);
  int32_t GetFocusDlgItem() const;

  // The window.
  void SetWindowText(const std::string& text);
  std::string GetWindowText() const;
  // Returns whether the window was disabled before.
  bool EnableWindow(bool enable);
  bool IsWindowEnabled() const;
  bool IsIconic() const;
  int32_t ClientWidth() const;
  int32_t ClientHeight() const;
  void SetIcon(const Icon& icon, bool big);
  // A separator when `id` is 0; false without a system menu.
  bool AppendSystemMenu(int32_t id, const std::string& text);
  // Owned by this dialog.
  int32_t MessageBox(const std::string& text, const std::string& caption, uint32_t type);

  UiContext& ui() const { return ui_; }
  BackendWindow* window() const { return window_.get(); }
  int32_t templateId() const { return templateId_; }

 protected:
  // After the window is made, before it is shown.
  virtual bool OnInitDialog() { return true; }
  // Enter, and the OK button.
  virtual void OnOK() { EndDialog(IDOK); }
  // Esc, the close box and the Cancel button.
  virtual void OnCancel() { EndDialog(IDCANCEL); }
  virtual const MessageMap& GetMessageMap() const;
  // Binds controls to members (DDX_Control); runs before OnInitDialog.
  virtual void DoDataExchange() {}
  void DDX_Control(int32_t id, CProgressCtrl& control);
  // The processing of a message no row took.
  virtual int32_t DefaultProcessing(Message message, int32_t id);

 private:
  void OnWindowCommand(int32_t id) override;
  void OnWindowSysCommand(int32_t id) override;
  void OnWindowPaint() override;
  bool MakeWindow(CDialog* owner);

  // The window of the owner a window is made for: the given one, else the program's main window.
  BackendWindow* OwnerWindow(CDialog* owner) const;

  UiContext& ui_;
  int32_t templateId_;
  std::unique_ptr<BackendWindow> window_;
  bool modal_ = false;
  bool loopRunning_ = false;
  // EndDialog before the modal loop started (in OnInitDialog): the loop is not run.
  bool endRequested_ = false;
  int32_t endResult_ = 0;
};

// The application object: its InitInstance decides whether the program runs on.
class CWinApp {
 public:
  static constexpr int32_t ID_HELP = 57670;

  explicit CWinApp(UiContext& ui);
  virtual ~CWinApp();
  // Runs InitInstance; the program's exit code (0 when InitInstance ended the program).
  int32_t Run();
  // Commands no dialog took (the help command).
  int32_t Dispatch(int32_t commandId);

  CDialog* m_pMainWnd = nullptr;

 protected:
  virtual bool InitInstance() = 0;
  // The framework's help: this program ships no help file, so there is nothing to show.
  virtual void OnHelp() {}
  UiContext& ui_;
};

}  // namespace qx::tool::ui
