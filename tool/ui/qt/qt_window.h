// One dialog's window over Qt Widgets: a QDialog with the template's controls placed absolutely, in
// pixels converted from dialog units by the dialog font's metrics.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <map>
#include <vector>

#include "tool/ui/window_backend.h"

class QButtonGroup;
class QEventLoop;
class QPainter;

namespace qx::tool::ui {

class QtWindow;

// The QDialog of a window. It outlives its QtWindow while one of its own events is being handled, and
// then reports nothing more.
class QtDialogWidget : public QDialog {
 public:
  QtDialogWidget(QtWindow* window, QWidget* parent, Qt::WindowFlags flags);
  void Detach() { window_ = nullptr; }
  void Command(int32_t id);
  void SysCommand(int32_t id);
  void ShowSystemMenu(const QPoint& globalPosition);
  QPainter* painter() const { return painter_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  bool TakesInput() const;

  QtWindow* window_;
  QPainter* painter_ = nullptr;
};

class QtWindow : public BackendWindow {
 public:
  QtWindow(const DialogTemplate& dialog, QtWindow* owner, WindowEvents* events);
  ~QtWindow() override;

  void SetCaption(const std::string& text) override;
  std::string GetCaption() const override;
  void SetItemText(int32_t id, const std::string& text) override;
  std::string GetItemText(int32_t id) const override;
  void EnableItem(int32_t id, bool enable) override;
  bool IsItemEnabled(int32_t id) const override;
  void ShowItem(int32_t id, bool show) override;
  bool IsItemVisible(int32_t id) const override;
  void SetCheck(int32_t id, bool checked) override;
  bool GetCheck(int32_t id) const override;
  void SetFocusItem(int32_t id) override;
  int32_t GetFocusItem() const override;
  void SetProgress(int32_t id, int32_t lower, int32_t upper, int32_t position) override;
  void Show() override;
  void EnableWindow(bool enable) override { enabled_ = enable; }
  bool IsWindowEnabled() const override { return enabled_; }
  bool IsMinimized() const override;
  int32_t ClientWidth() const override;
  int32_t ClientHeight() const override;
  void SetIcon(const Icon& icon, bool big) override;
  void EraseBackground() override;
  void DrawIcon(int32_t x, int32_t y, const Icon& icon) override;
  void SetControlIcons(const Icon& icon) override;
  void AppendSystemMenu(int32_t id, const std::string& text) override;
  bool HasSystemMenu() const override { return (dialog_.style & kDialogSystemMenu) != 0; }

  QtDialogWidget* widget() const { return widget_; }
  // The control of `id` (never IDC_STATIC), or null.
  QWidget* Control(int32_t id) const;
  // Dialog units to pixels of this window.
  QRect ToPixels(const Rect& rect) const;

 private:
  friend class QtDialogWidget;
  friend class QtBackend;
  struct Item {
    const ControlTemplate* control = nullptr;
    QWidget* widget = nullptr;
    QButtonGroup* group = nullptr;  // a radio button's
  };
  struct MenuEntry {
    int32_t id = 0;
    std::string text;
  };
  void MakeControls();
  const Item* Find(int32_t id) const;
  // Enter: the default push button's id (nothing while it is disabled), else IDOK.
  void Enter();
  // Esc: IDCANCEL, unless the window's Cancel button is disabled.
  void Escape();

  DialogTemplate dialog_;
  WindowEvents* events_;
  QPointer<QtDialogWidget> widget_;
  std::vector<Item> items_;
  std::vector<MenuEntry> systemMenu_;
  bool enabled_ = true;
  int baseX_ = 1;  // the dialog font's average character width and height, pixels
  int baseY_ = 1;
  QPixmap bigIcon_;
  QPixmap smallIcon_;
  // The modal loop running on the window, when one does.
  QEventLoop* loop_ = nullptr;
  bool ended_ = false;
  int32_t result_ = 0;
};

// An icon's pixels as an image; a null image when they do not fill its size.
QImage ToImage(const Icon& icon);

}  // namespace qx::tool::ui
