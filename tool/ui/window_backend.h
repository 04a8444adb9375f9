// What a window system does for the dialog layer. The Qt back end shows real windows; the scripted
// back end keeps the same state in memory for tests to drive and read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tool/ui/dialog_template.h"
#include "tool/ui/icon.h"

namespace qx::tool::ui {

// Message box styles and answers (the values of the classic message-box call).
inline constexpr uint32_t MB_OK = 0x00000000;
inline constexpr uint32_t MB_OKCANCEL = 0x00000001;
inline constexpr uint32_t MB_ICONWARNING = 0x00000030;
inline constexpr uint32_t MB_ICONINFORMATION = 0x00000040;

// System commands a window sends on its own; the menu entries a dialog appends have ids below 0xF000.
inline constexpr int32_t SC_MINIMIZE = 0xF020;
inline constexpr int32_t SC_CLOSE = 0xF060;
inline constexpr int32_t SC_RESTORE = 0xF120;

// What a window reports to its dialog, always on the user-interface thread.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  // A click on a push button, a radio button or a notifying static; IDOK for Enter, IDCANCEL for Esc
  // and the close box.
  virtual void OnWindowCommand(int32_t id) = 0;
  // An entry of the system menu, or SC_MINIMIZE / SC_RESTORE / SC_CLOSE.
  virtual void OnWindowSysCommand(int32_t id) = 0;
  // The window needs painting (also after it was minimised or restored).
  virtual void OnWindowPaint() = 0;
};

// One dialog's window. Control ids are the template's; an id the template lacks is ignored by the
// setters and reads as empty, disabled and hidden.
class BackendWindow {
 public:
  virtual ~BackendWindow() = default;

  virtual void SetCaption(const std::string& text) = 0;
  virtual std::string GetCaption() const = 0;
  virtual void SetItemText(int32_t id, const std::string& text) = 0;
  virtual std::string GetItemText(int32_t id) const = 0;
  virtual void EnableItem(int32_t id, bool enable) = 0;
  virtual bool IsItemEnabled(int32_t id) const = 0;
  virtual void ShowItem(int32_t id, bool show) = 0;
  virtual bool IsItemVisible(int32_t id) const = 0;
  // Radio buttons and check state.
  virtual void SetCheck(int32_t id, bool checked) = 0;
  virtual bool GetCheck(int32_t id) const = 0;
  virtual void SetFocusItem(int32_t id) = 0;
  virtual int32_t GetFocusItem() const = 0;  // 0 when no control has the focus
  virtual void SetProgress(int32_t id, int32_t lower, int32_t upper, int32_t position) = 0;

  // The whole window.
  virtual void Show() = 0;
  virtual void EnableWindow(bool enable) = 0;
  virtual bool IsWindowEnabled() const = 0;
  virtual bool IsMinimized() const = 0;
  // Client area in pixels.
  virtual int32_t ClientWidth() const = 0;
  virtual int32_t ClientHeight() const = 0;
  // `big` is the title bar's / task switcher's icon, else the small one.
  virtual void SetIcon(const Icon& icon, bool big) = 0;
  // During OnWindowPaint only: erase the background and draw `icon` at (x, y) of the client area.
  virtual void EraseBackground() = 0;
  virtual void DrawIcon(int32_t x, int32_t y, const Icon& icon) = 0;
  // Gives every icon control of the template that shows `icon.id` its pixels (icon controls have no
  // id of their own to be named by).
  virtual void SetControlIcons(const Icon& icon) = 0;
  // A separator when `id` is 0.
  virtual void AppendSystemMenu(int32_t id, const std::string& text) = 0;
  virtual bool HasSystemMenu() const = 0;
};

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;
  // A window from the template, hidden until Show; `owner` may be null. Null when it cannot be made.
  virtual std::unique_ptr<BackendWindow> CreateDialogWindow(const DialogTemplate& dialog, BackendWindow* owner,
                                                            WindowEvents* events) = 0;
  // Shows the window and dispatches its events until EndModal; the result EndModal gave.
  virtual int32_t RunModal(BackendWindow& window) = 0;
  virtual void EndModal(BackendWindow& window, int32_t result) = 0;
  // Dispatches every event already waiting for any window of the thread, then returns.
  virtual void PumpPendingEvents() = 0;
  // Lets every shown window paint what it shows now while the thread stays busy with an operation:
  // no input is dispatched (it waits for the next PumpPendingEvents).
  virtual void PaintPendingWindows() = 0;
  // Modal for `owner` (or for the application when null); the id of the button pressed (IDOK, IDCANCEL).
  virtual int32_t MessageBox(BackendWindow* owner, const std::string& text, const std::string& caption,
                             uint32_t type) = 0;
};

}  // namespace qx::tool::ui
