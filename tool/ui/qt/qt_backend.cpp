#include "tool/ui/qt/qt_backend.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QThread>
#include <QWindow>
#include <algorithm>

#include "tool/ui/qt/qt_message_box.h"
#include "tool/ui/qt/qt_window.h"

namespace qx::tool::ui {

namespace {

// How long a window just shown may take to be exposed before a busy thread goes on without its paint.
constexpr int kExposeWaitMs = 500;
// The longest a pump keeps the thread while events keep coming.
constexpr int kPumpLimitMs = 1000;

}  // namespace

QtBackend::~QtBackend() {
  // Windows destroyed from their own events wait for the loop; no loop runs after the back end.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<BackendWindow> QtBackend::CreateDialogWindow(const DialogTemplate& dialog, BackendWindow* owner,
                                                             WindowEvents* events) {
  if (QCoreApplication::instance() == nullptr) return nullptr;
  return std::make_unique<QtWindow>(dialog, dynamic_cast<QtWindow*>(owner), events);
}

int32_t QtBackend::RunModal(BackendWindow& window) {
  auto& qtWindow = static_cast<QtWindow&>(window);
  QtDialogWidget* widget = qtWindow.widget();
  if (widget == nullptr) return -1;
  widget->setWindowModality(widget->parentWidget() != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  qtWindow.ended_ = false;
  qtWindow.Show();
  QEventLoop loop;
  qtWindow.loop_ = &loop;
  loop.exec(QEventLoop::DialogExec);
  qtWindow.loop_ = nullptr;
  return qtWindow.result_;
}

void QtBackend::EndModal(BackendWindow& window, int32_t result) {
  auto& qtWindow = static_cast<QtWindow&>(window);
  if (qtWindow.loop_ == nullptr || qtWindow.ended_) return;
  qtWindow.ended_ = true;
  qtWindow.result_ = result;
  qtWindow.loop_->exit(0);
}

void QtBackend::PumpPendingEvents() {
  // The input a paint left with the window system must all be delivered now, while the windows that
  // took no input still take none. One plain pass does not do it: X's connection keeps the input it set
  // aside until the thread is woken, and input that a pass reads from a device is delivered only by the
  // next. So the thread is woken first and the passes go on until one finds nothing to do.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
  QCoreApplication::processEvents(QEventLoop::AllEvents, kPumpLimitMs);
}

void QtBackend::PaintPendingWindows() {
  // Input stays queued for the next pump; paints, exposures and the window system's own work go on.
  constexpr QEventLoop::ProcessEventsFlags kNoInput = QEventLoop::ExcludeUserInputEvents;
  QCoreApplication::processEvents(kNoInput);
  // A window just shown is painted only once the window system exposes it, which takes a round trip
  // (and a window manager's mapping): each window is given a short while for that, once.
  std::vector<QPointer<QWindow>> waiting;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    QWindow* handle = widget->windowHandle();
    if (!widget->isVisible() || widget->isMinimized() || handle == nullptr || handle->isExposed()) continue;
    if (std::find(exposeWaited_.begin(), exposeWaited_.end(), handle) != exposeWaited_.end()) continue;
    waiting.push_back(handle);
  }
  std::erase_if(exposeWaited_, [](const QPointer<QWindow>& window) { return window.isNull(); });
  exposeWaited_.insert(exposeWaited_.end(), waiting.begin(), waiting.end());
  QDeadlineTimer deadline(kExposeWaitMs);
  for (const QPointer<QWindow>& window : waiting) {
    while (window != nullptr && window->isVisible() && !window->isExposed() && !deadline.hasExpired()) {
      QThread::msleep(5);
      QCoreApplication::processEvents(kNoInput);
    }
  }
}

int32_t QtBackend::MessageBox(BackendWindow* owner, const std::string& text, const std::string& caption,
                              uint32_t type) {
  auto* qtOwner = dynamic_cast<QtWindow*>(owner);
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  if ((type & 0xF0) == MB_ICONWARNING) icon = QMessageBox::Warning;
  if ((type & 0xF0) == MB_ICONINFORMATION) icon = QMessageBox::Information;
  bool withCancel = (type & 0xF) == MB_OKCANCEL;
  // The box goes with its owner's window should that be destroyed while the box is open.
  QPointer<QMessageBox> box = new QtMessageBox(icon, QString::fromStdString(caption), QString::fromStdString(text),
                                               withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                                               qtOwner != nullptr ? qtOwner->widget() : nullptr);
  box->setTextFormat(Qt::PlainText);
  int answer = box->exec();
  if (box == nullptr) return withCancel ? IDCANCEL : IDOK;
  delete box.data();
  return answer == QMessageBox::Cancel ? IDCANCEL : IDOK;
}

bool QtBackend::GrabWindow(BackendWindow& window, const std::string& pngPath) {
  auto* qtWindow = dynamic_cast<QtWindow*>(&window);
  if (qtWindow == nullptr || qtWindow->widget() == nullptr) return false;
  QPixmap picture = qtWindow->widget()->grab();
  return !picture.isNull() && picture.save(QString::fromStdString(pngPath), "PNG");
}

std::unique_ptr<WindowBackend> MakeQtBackend() { return std::make_unique<QtBackend>(); }

}  // namespace qx::tool::ui
