/*
 * Turns a DialogTemplate into a Qt dialog and routes its input back to the window's WindowEvents.
 * QtWindow builds a fixed-size QtDialogWidget with one Qt control per template entry, placed by
 * converting dialog units to pixels from the widget's font. The widget turns clicks, keys, the
 * close box, the system menu and paints into calls on the WindowEvents. Each input path first
 * checks TakesInput, so a disabled window drops input but still paints. Each delivery runs inside
 * a DeliveryScope, which the QtWindow destructor checks so that it defers deleting the widget
 * while one of that widget's own handlers is still running.
 */
#include "tool/ui/qt/qt_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "tool/ui/qt/qt_delivery.h"

namespace qx::tool::ui {
namespace {

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

// These are the event types a disabled window swallows. Close is included, so the close box is
// refused too. Paint, move, resize and show are absent, so they still run.
bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

// A static that sends its id when clicked.
class NotifyingLabel : public QLabel {
 public:
  // The dialog widget is the label's Qt parent, so the stored pointer never outlives it.
  NotifyingLabel(QtDialogWidget* dialog, int32_t id) : QLabel(dialog), dialog_(dialog), id_(id) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The command fires on release inside the label, so a press dragged off the label sends
    // nothing. The press itself is left to QLabel.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
      dialog_->Command(id_);
    }
  }

 private:
  QtDialogWidget* dialog_;
  int32_t id_;
};

}  // namespace

// Returns a null image when either side is not positive or there are fewer pixels than width times
// height. The product is taken in size_t so large sides cannot overflow int. Each pixel is copied
// as a QRgb, 0xAARRGGBB, row by row through scanLine.
QImage ToImage(const Icon& icon) {
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.pixels.size() < static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height)) {
    return {};
  }
  QImage image(icon.width, icon.height, QImage::Format_ARGB32);
  for (int y = 0; y < icon.height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::copy_n(icon.pixels.begin() + static_cast<ptrdiff_t>(y) * icon.width, icon.width, row);
  }
  return image;
}

QtDialogWidget::QtDialogWidget(QtWindow* window, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), window_(window) {}

// Every command, system command and input check goes through this. A null window_ or a disabled
// window means no input reaches the dialog.
bool QtDialogWidget::TakesInput() const { return window_ != nullptr && window_->enabled_; }

// The scope marks a handler as running, so a DestroyWindow called from OnWindowCommand only
// schedules the widget's deletion.
void QtDialogWidget::Command(int32_t id) {
  if (!TakesInput() || window_->events_ == nullptr) return;
  DeliveryScope scope;
  window_->events_->OnWindowCommand(id);
}

void QtDialogWidget::SysCommand(int32_t id) {
  if (!TakesInput() || window_->events_ == nullptr) return;
  DeliveryScope scope;
  window_->events_->OnWindowSysCommand(id);
}

// The menu is rebuilt on each opening: Close with SC_CLOSE always comes first, then the appended
// entries in order, with id 0 as a separator. exec runs a nested event loop, so anything may
// happen before it returns.
void QtDialogWidget::ShowSystemMenu(const QPoint& globalPosition) {
  if (!TakesInput() || !window_->HasSystemMenu()) return;
  // The window may be destroyed while its menu is open, and the menu with it.
  QPointer<QtDialogWidget> self(this);
  QPointer<QMenu> menu = new QMenu(this);
  menu->addAction(QStringLiteral("Close"))->setData(SC_CLOSE);
  for (const QtWindow::MenuEntry& entry : window_->systemMenu_) {
    if (entry.id == 0) {
      menu->addSeparator();
    } else {
      menu->addAction(ToQString(entry.text))->setData(entry.id);
    }
  }
  QAction* chosen = menu->exec(globalPosition);
  // A null menu here means the widget, the menu's parent, was deleted during exec.
  if (menu == nullptr) return;
  // A dismissed menu yields 0, and nothing is sent.
  int32_t id = chosen != nullptr ? chosen->data().toInt() : 0;
  delete menu.data();
  // SysCommand checks TakesInput again, so a window disabled while the menu was open drops the
  // choice.
  if (id != 0 && self != nullptr) SysCommand(id);
}

// Accepting the event stops it from going on to a parent window. A Close is ignored as well, so a
// disabled window is not closed by Qt itself.
bool QtDialogWidget::event(QEvent* event) {
  // A disabled window takes no input, but it still paints and moves.
  if (!TakesInput() && IsInput(event->type())) {
    event->accept();
    if (event->type() == QEvent::Close) event->ignore();
    return true;
  }
  return QDialog::event(event);
}

// MakeControls installs this filter on every control. It covers input aimed at the controls, which
// the dialog's own event() never sees. Returning true consumes the event.
bool QtDialogWidget::eventFilter(QObject* watched, QEvent* event) {
  if (!TakesInput() && IsInput(event->type())) return true;
  if (event->type() == QEvent::KeyPress) {
    // A focused button would take Space with any modifier as its own press: only a bare Space presses
    // it, and Alt+Space stays the system menu's wherever the focus is.
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is dropped, so keypad Enter and Space count as bare keys.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Space && modifiers != Qt::NoModifier) {
      if (modifiers == Qt::AltModifier) ShowSystemMenu(mapToGlobal(QPoint(0, 0)));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// This is reached for keys no control consumed. Return and keypad Enter go to Enter() and Escape
// goes to Escape(), both only without modifiers. Shift+Return, for example, falls through to
// QWidget.
void QtDialogWidget::keyPressEvent(QKeyEvent* event) {
  if (window_ == nullptr) return;
  Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
    window_->Enter();
  } else if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
    window_->Escape();
  } else if (event->key() == Qt::Key_Space && modifiers == Qt::AltModifier) {
    ShowSystemMenu(mapToGlobal(QPoint(0, 0)));
  } else {
    // Not QDialog's own: it would close the window on its own for Esc and Enter.
    QWidget::keyPressEvent(event);
  }
}

void QtDialogWidget::closeEvent(QCloseEvent* event) {
  // The dialog decides whether it closes; the close box is only a request.
  event->ignore();
  // A close from a disabled window never gets here, because event() already swallowed it.
  SysCommand(SC_CLOSE);
}

// painter_ points at this stack QPainter only while OnWindowPaint runs and is reset before the
// painter is destroyed. Drawing calls made outside a paint therefore find no painter.
void QtDialogWidget::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  if (window_ == nullptr || window_->events_ == nullptr) return;
  QPainter painter(this);
  painter_ = &painter;
  {
    DeliveryScope scope;
    window_->events_->OnWindowPaint();
  }
  painter_ = nullptr;
}

void QtDialogWidget::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Minimising or restoring schedules a repaint, so the dialog gets a paint message for each state
  // change.
  if (event->type() == QEvent::WindowStateChange) update();
}

// The menu opens where the context-menu request was made.
void QtDialogWidget::contextMenuEvent(QContextMenuEvent* event) { ShowSystemMenu(event->globalPos()); }

QtWindow::QtWindow(const DialogTemplate& dialog, QtWindow* owner, WindowEvents* events)
    : dialog_(dialog), events_(events) {
  // CustomizeWindowHint limits the title bar to the hints added here. The system-menu style also
  // brings the close button.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if ((dialog_.style & kDialogSystemMenu) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if ((dialog_.style & kDialogMinimizeBox) != 0) flags |= Qt::WindowMinimizeButtonHint;
  // The owner's widget becomes the Qt parent, which makes this an owned window.
  widget_ = new QtDialogWidget(this, owner != nullptr ? owner->widget() : nullptr, flags);
  widget_->setWindowTitle(ToQString(dialog_.caption));
  // Dialog units: a quarter of the font's average character width, an eighth of its height.
  QFontMetrics metrics(widget_->font());
  const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // The advance of 52 letters divided by 26 is twice the average width; adding 1 and halving
  // rounds it to the nearest pixel. For example, 364 px / 26 = 14, and (14+1)/2 = 7. The max of 1
  // keeps every size from collapsing to 0.
  baseX_ = std::max(1, (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2);
  baseY_ = std::max(1, metrics.height());
  QRect client = ToPixels({0, 0, dialog_.width, dialog_.height});
  // The client is fixed at the template's size converted to pixels, so it cannot be resized.
  widget_->setFixedSize(client.width(), client.height());
  MakeControls();
}

QtWindow::~QtWindow() {
  if (widget_ == nullptr) return;  // went with its owner's window
  widget_->Detach();
  widget_->hide();
  // The windows it owns stay with their own dialogs (a message box goes with it). The dialog class
  // has no meta-object of its own, so only a C++ cast tells it from the other dialogs.
  for (QDialog* child : widget_->findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
    // setParent with the old flags keeps the owned widget a window; setParent without flags would
    // reset them.
    if (auto* owned = dynamic_cast<QtDialogWidget*>(child)) owned->setParent(nullptr, owned->windowFlags());
  }
  // A window destroyed from one of its own events goes once that event is done.
  if (DeliveryScope::Active()) {
    widget_->deleteLater();
  } else {
    delete widget_.data();
  }
}

QRect QtWindow::ToPixels(const Rect& rect) const {
  // Each field is rounded to the nearest pixel. x and width use baseX_/4, while y and height use
  // baseY_/8. With baseX_ 7, for example, 20 units give (140+2)/4 = 35 px.
  auto scale = [](int units, int base, int divisor) { return (units * base + divisor / 2) / divisor; };
  return QRect(scale(rect.x, baseX_, 4), scale(rect.y, baseY_, 8), scale(rect.width, baseX_, 4),
               scale(rect.height, baseY_, 8));
}

// Controls are made in template order and recorded in items_ with their template. A radio button
// joins the group started since the latest kStyleGroup control, and a new group is made if there
// is none. A non-radio control between radios does not end a group.
void QtWindow::MakeControls() {
  QtDialogWidget* dialog = widget_;
  QButtonGroup* group = nullptr;
  std::vector<QWidget*> backdrops;
  for (const ControlTemplate& control : dialog_.controls) {
    Item item{&control, nullptr, nullptr};
    if ((control.style & kStyleGroup) != 0) group = nullptr;
    QString text = ToQString(control.text);
    switch (control.kind) {
      case ControlKind::kStatic: {
        bool notifies = (control.style & kStyleNotify) != 0;
        QLabel* label = notifies ? new NotifyingLabel(dialog, control.id) : new QLabel(dialog);
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setWordWrap(true);
        label->setAlignment(((control.style & kStyleCentered) != 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
        // Plain labels let clicks fall through to the dialog, so clicking them sends no command.
        if (!notifies) label->setAttribute(Qt::WA_TransparentForMouseEvents);
        item.widget = label;
        break;
      }
      case ControlKind::kFrame: {
        auto* frame = new QFrame(dialog);
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        backdrops.push_back(frame);
        item.widget = frame;
        break;
      }
      case ControlKind::kIcon: {
        auto* label = new QLabel(dialog);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        item.widget = label;
        break;
      }
      case ControlKind::kPushButton: {
        auto* button = new QPushButton(text, dialog);
        // Enter is the window's to route, never a button's own.
        button->setAutoDefault(false);
        button->setDefault((control.style & kStyleDefault) != 0);
        int32_t id = control.id;
        // The dialog is the connection's context, so the connection goes with it. Command applies
        // the TakesInput check.
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, id] { dialog->Command(id); });
        item.widget = button;
        break;
      }
      case ControlKind::kRadioButton: {
        auto* radio = new QRadioButton(text, dialog);
        // Exclusivity comes only from the QButtonGroup, which SetCheck can switch off to clear the
        // group.
        radio->setAutoExclusive(false);
        if (group == nullptr) {
          group = new QButtonGroup(dialog);
          group->setExclusive(true);
        }
        group->addButton(radio);
        item.group = group;
        int32_t id = control.id;
        QObject::connect(radio, &QRadioButton::clicked, dialog, [dialog, id] { dialog->Command(id); });
        item.widget = radio;
        break;
      }
      case ControlKind::kProgressBar: {
        auto* bar = new QProgressBar(dialog);
        bar->setTextVisible(false);
        bar->setRange(0, 100);
        bar->setValue(0);
        item.widget = bar;
        break;
      }
    }
    item.widget->setGeometry(ToPixels(control.rect));
    item.widget->setHidden((control.style & kStyleHidden) != 0);
    // Every control, visible or not, gets the dialog's filter so a disabled window can block it.
    item.widget->installEventFilter(dialog);
    items_.push_back(item);
  }
  // Frames lie behind what they frame.
  for (QWidget* backdrop : backdrops) backdrop->lower();
}

const QtWindow::Item* QtWindow::Find(int32_t id) const {
  // IDC_STATIC is never found, so several statics can share it. For other duplicated ids the first
  // in template order wins.
  if (id == IDC_STATIC) return nullptr;
  for (const Item& item : items_) {
    if (item.control->id == id) return &item;
  }
  return nullptr;
}

QWidget* QtWindow::Control(int32_t id) const {
  const Item* item = Find(id);
  return item != nullptr ? item->widget : nullptr;
}

void QtWindow::SetCaption(const std::string& text) { widget_->setWindowTitle(ToQString(text)); }
std::string QtWindow::GetCaption() const { return widget_->windowTitle().toStdString(); }

// Only labels and buttons take text. Other kinds and unknown ids are left unchanged.
void QtWindow::SetItemText(int32_t id, const std::string& text) {
  QWidget* widget = Control(id);
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(ToQString(text));
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(ToQString(text));
  }
}

// An unknown id, or a kind without text, gives an empty string.
std::string QtWindow::GetItemText(int32_t id) const {
  QWidget* widget = Control(id);
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text().toStdString();
  return "";
}

void QtWindow::EnableItem(int32_t id, bool enable) {
  if (QWidget* widget = Control(id)) widget->setEnabled(enable);
}

bool QtWindow::IsItemEnabled(int32_t id) const {
  QWidget* widget = Control(id);
  return widget != nullptr && widget->isEnabled();
}

void QtWindow::ShowItem(int32_t id, bool show) {
  if (QWidget* widget = Control(id)) widget->setHidden(!show);
}

bool QtWindow::IsItemVisible(int32_t id) const {
  QWidget* widget = Control(id);
  // isHidden is used rather than isVisible, so the answer is right before the window is first
  // shown.
  return widget != nullptr && !widget->isHidden();
}

void QtWindow::SetCheck(int32_t id, bool checked) {
  const Item* item = Find(id);
  auto* radio = item != nullptr ? qobject_cast<QRadioButton*>(item->widget) : nullptr;
  // Setting the state a button already has, or naming a control that is not a radio button, does
  // nothing.
  if (radio == nullptr || radio->isChecked() == checked) return;
  // An exclusive group keeps its checked button checked: clearing it needs the group set aside.
  if (!checked && item->group != nullptr) item->group->setExclusive(false);
  radio->setChecked(checked);
  if (!checked && item->group != nullptr) item->group->setExclusive(true);
}

bool QtWindow::GetCheck(int32_t id) const {
  auto* radio = qobject_cast<QRadioButton*>(Control(id));
  return radio != nullptr && radio->isChecked();
}

void QtWindow::SetFocusItem(int32_t id) {
  if (QWidget* widget = Control(id)) widget->setFocus(Qt::OtherFocusReason);
}

// Returns 0 when focus is on no control or on an IDC_STATIC one.
int32_t QtWindow::GetFocusItem() const {
  QWidget* focus = widget_->focusWidget();
  if (focus == nullptr) return 0;
  for (const Item& item : items_) {
    if (item.widget == focus && item.control->id != IDC_STATIC) return item.control->id;
  }
  return 0;
}

void QtWindow::SetProgress(int32_t id, int32_t lower, int32_t upper, int32_t position) {
  auto* bar = qobject_cast<QProgressBar*>(Control(id));
  if (bar == nullptr) return;
  // Swapped bounds are put in order and the position is clamped. For example, lower 100, upper 0
  // and position 150 give a range of 0..100 and a value of 100.
  bar->setRange(std::min(lower, upper), std::max(lower, upper));
  bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}

void QtWindow::Show() {
  widget_->show();
  widget_->activateWindow();
}

bool QtWindow::IsMinimized() const { return widget_->isMinimized(); }
int32_t QtWindow::ClientWidth() const { return widget_->width(); }
int32_t QtWindow::ClientHeight() const { return widget_->height(); }

void QtWindow::SetIcon(const Icon& icon, bool big) {
  QImage image = ToImage(icon);
  (big ? bigIcon_ : smallIcon_) = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
  QIcon windowIcon;
  if (!bigIcon_.isNull()) windowIcon.addPixmap(bigIcon_);
  if (!smallIcon_.isNull()) windowIcon.addPixmap(smallIcon_);
  widget_->setWindowIcon(windowIcon);
}

void QtWindow::EraseBackground() {
  // This does nothing outside a paint, where no painter is set.
  if (QPainter* painter = widget_->painter()) painter->fillRect(widget_->rect(), widget_->palette().window());
}

void QtWindow::DrawIcon(int32_t x, int32_t y, const Icon& icon) {
  QImage image = ToImage(icon);
  QPainter* painter = widget_->painter();
  if (painter != nullptr && !image.isNull()) painter->drawImage(QPoint(x, y), image);
}

void QtWindow::SetControlIcons(const Icon& icon) {
  QImage image = ToImage(icon);
  if (image.isNull()) return;
  for (const Item& item : items_) {
    // kIcon entries are always made as QLabel in MakeControls, and only those whose iconId matches
    // take the image.
    if (item.control->kind == ControlKind::kIcon && item.control->iconId == icon.id) {
      static_cast<QLabel*>(item.widget)->setPixmap(QPixmap::fromImage(image));
    }
  }
}

void QtWindow::AppendSystemMenu(int32_t id, const std::string& text) {
  // This is ignored when the window has no system menu. An id of 0 is stored with empty text and
  // shown as a separator.
  if (HasSystemMenu()) systemMenu_.push_back({id, id == 0 ? "" : text});
}

void QtWindow::Enter() {
  const ControlTemplate* button = dialog_.FindEnterButton(GetFocusItem());
  // A disabled Enter button swallows Enter rather than falling back to IDOK. With no button found,
  // IDOK is sent.
  if (button != nullptr && !IsItemEnabled(button->id)) return;
  int32_t command = button != nullptr ? button->id : IDOK;
  widget_->Command(command);
}

void QtWindow::Escape() {
  const Item* cancel = Find(IDCANCEL);
  // IDCANCEL is sent even when the template has no Cancel control. Only a disabled Cancel control
  // blocks it.
  if (cancel != nullptr && !cancel->widget->isEnabled()) return;
  widget_->Command(IDCANCEL);
}

}  // namespace qx::tool::ui
