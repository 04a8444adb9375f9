// A window back end without a window system: each window's state lives in memory, made from its
// template, for tests to drive (clicks, keys, system commands, the steps of modal loops) and to read
// (texts, enabled and visible states, checks, focus, drawn icons, message boxes).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tool/ui/window_backend.h"

namespace qx::tool::ui {

class ScriptedBackend;

// The state of one control, as the window shows it.
struct ScriptedControl {
  const ControlTemplate* control = nullptr;  // the template's
  std::string text;
  bool enabled = true;
  bool visible = true;
  bool checked = false;
  int32_t iconId = 0;  // the icon an icon control shows, 0 before it was given one
  int32_t lower = 0;   // a progress bar's range and position
  int32_t upper = 100;
  int32_t position = 0;
};

struct SystemMenuEntry {
  int32_t id = 0;  // 0: a separator
  std::string text;
};

struct DrawnIcon {
  int32_t iconId = 0;
  int32_t x = 0;
  int32_t y = 0;
};

// What the latest paint of a window did.
struct ScriptedPaint {
  bool erased = false;
  std::vector<DrawnIcon> icons;
};

class ScriptedWindow : public BackendWindow {
 public:
  ScriptedWindow(ScriptedBackend* backend, const DialogTemplate& dialog, ScriptedWindow* owner, WindowEvents* events);
  ~ScriptedWindow() override;

  void SetCaption(const std::string& text) override { caption_ = text; }
  std::string GetCaption() const override { return caption_; }
  void SetItemText(int32_t id, const std::string& text) override;
  std::string GetItemText(int32_t id) const override;
  void EnableItem(int32_t id, bool enable) override;
  bool IsItemEnabled(int32_t id) const override;
  void ShowItem(int32_t id, bool show) override;
  bool IsItemVisible(int32_t id) const override;
  void SetCheck(int32_t id, bool checked) override;
  bool GetCheck(int32_t id) const override;
  void SetFocusItem(int32_t id) override;
  int32_t GetFocusItem() const override { return focus_; }
  void SetProgress(int32_t id, int32_t lower, int32_t upper, int32_t position) override;
  void Show() override;
  void EnableWindow(bool enable) override { enabled_ = enable; }
  bool IsWindowEnabled() const override { return enabled_; }
  bool IsMinimized() const override { return minimized_; }
  int32_t ClientWidth() const override;
  int32_t ClientHeight() const override;
  void SetIcon(const Icon& icon, bool big) override;
  void EraseBackground() override;
  void DrawIcon(int32_t x, int32_t y, const Icon& icon) override;
  void SetControlIcons(const Icon& icon) override;
  void AppendSystemMenu(int32_t id, const std::string& text) override;
  bool HasSystemMenu() const override { return (dialog_.style & kDialogSystemMenu) != 0; }

  // For tests.
  int32_t templateId() const { return dialog_.id; }
  const DialogTemplate& dialogTemplate() const { return dialog_; }
  ScriptedWindow* owner() const { return owner_; }
  bool visible() const { return shown_; }
  // The control of `id` (never IDC_STATIC), or null.
  const ScriptedControl* Control(int32_t id) const;
  // Every control in the template's order, the unnamed ones too.
  const std::vector<ScriptedControl>& controls() const { return controls_; }
  const std::vector<SystemMenuEntry>& systemMenu() const { return systemMenu_; }
  int32_t bigIconId() const { return bigIconId_; }
  int32_t smallIconId() const { return smallIconId_; }
  int32_t paintCount() const { return paintCount_; }
  const ScriptedPaint& lastPaint() const { return lastPaint_; }
  // Drawing calls made outside a paint (which a window system would not show).
  int32_t strayDrawCount() const { return strayDraws_; }

 private:
  friend class ScriptedBackend;
  ScriptedControl* MutableControl(int32_t id);
  // The radio buttons of the group `index` belongs to, as indices of controls_.
  std::vector<size_t> RadioGroupOf(size_t index) const;
  void Paint();

  ScriptedBackend* backend_;  // null once the back end is gone
  DialogTemplate dialog_;
  ScriptedWindow* owner_;
  WindowEvents* events_;
  std::string caption_;
  std::vector<ScriptedControl> controls_;
  std::vector<SystemMenuEntry> systemMenu_;
  int32_t focus_ = 0;
  bool shown_ = false;
  bool enabled_ = true;
  bool minimized_ = false;
  bool painting_ = false;
  int32_t bigIconId_ = 0;
  int32_t smallIconId_ = 0;
  int32_t paintCount_ = 0;
  int32_t strayDraws_ = 0;
  ScriptedPaint lastPaint_;
};

struct MessageBoxRecord {
  int32_t ownerTemplateId = 0;  // 0: no owner
  std::string text;
  std::string caption;
  uint32_t type = 0;
  int32_t answer = 0;
};

class ScriptedBackend : public WindowBackend {
 public:
  // A window's client area in pixels per dialog unit, as a window system's dialog font would give it.
  static constexpr int32_t kPixelsPerUnitX = 2;
  static constexpr int32_t kPixelsPerUnitY = 2;

  ScriptedBackend() = default;
  ~ScriptedBackend() override;
  ScriptedBackend(const ScriptedBackend&) = delete;
  ScriptedBackend& operator=(const ScriptedBackend&) = delete;

  std::unique_ptr<BackendWindow> CreateDialogWindow(const DialogTemplate& dialog, BackendWindow* owner,
                                                    WindowEvents* events) override;
  int32_t RunModal(BackendWindow& window) override;
  void EndModal(BackendWindow& window, int32_t result) override;
  void PumpPendingEvents() override;
  // Paints every shown window that is not minimised, then runs the test's look (WhenPainted); posted
  // clicks stay pending.
  void PaintPendingWindows() override;
  int32_t MessageBox(BackendWindow* owner, const std::string& text, const std::string& caption, uint32_t type) override;

  // The topmost (latest made) open window of the template, or null.
  ScriptedWindow* FindWindow(int32_t templateId) const;
  std::vector<ScriptedWindow*> OpenWindows() const { return windows_; }

  // The user's input, delivered at once; each answers whether the window took it. Nothing reaches a
  // disabled or hidden control or a disabled window, nor a window that is null.
  bool Click(ScriptedWindow* window, int32_t id);
  // The default push button's id when the template has one (nothing while it is disabled), else IDOK.
  bool PressEnter(ScriptedWindow* window);
  // IDCANCEL, unless the window's Cancel button is disabled.
  bool PressEscape(ScriptedWindow* window);
  // Only ids the system menu has, or the window system's own (SC_*).
  bool SysCommand(ScriptedWindow* window, int32_t id);
  // Only with a minimise box; the window is painted after each.
  bool Minimize(ScriptedWindow* window);
  bool Restore(ScriptedWindow* window);
  void Paint(ScriptedWindow* window);

  // A click made while the thread is busy: delivered by PumpPendingEvents or before the next step of
  // a modal loop, and checked against the enabled states at delivery.
  void PostClick(ScriptedWindow* window, int32_t id);
  size_t pendingEventCount() const { return pending_.size(); }

  // What the test does each time a busy thread lets the windows paint (none: nothing).
  void WhenPainted(std::function<void()> look) { whenPainted_ = std::move(look); }

  // The steps of the test, taken in order by whichever modal loop is innermost.
  void Then(std::function<void()> step);
  size_t pendingStepCount() const { return steps_.size(); }
  // Drops the steps no modal loop took (a program that ended before its window showed); how many.
  size_t DropPendingSteps() {
    const size_t n = steps_.size();
    steps_.clear();
    return n;
  }
  // The template ids of the modal loops that ran out of steps before they were ended (each answered -1).
  const std::vector<int32_t>& stalledModalLoops() const { return stalled_; }

  // The answers of the next message boxes, in order; IDOK once they run out.
  void AnswerMessageBoxes(std::vector<int32_t> answers);
  const std::vector<MessageBoxRecord>& messageBoxes() const { return messageBoxes_; }

 private:
  friend class ScriptedWindow;
  struct ModalLoop {
    ScriptedWindow* window = nullptr;
    bool ended = false;
    int32_t result = 0;
  };
  struct PendingClick {
    ScriptedWindow* window = nullptr;
    int32_t id = 0;
  };
  void Forget(ScriptedWindow* window);

  std::vector<ScriptedWindow*> windows_;  // in the order they were made
  std::vector<ModalLoop*> loops_;         // innermost last
  std::deque<std::function<void()>> steps_;
  std::deque<PendingClick> pending_;
  std::vector<int32_t> stalled_;
  std::deque<int32_t> answers_;
  std::vector<MessageBoxRecord> messageBoxes_;
  std::function<void()> whenPainted_;
};

}  // namespace qx::tool::ui
