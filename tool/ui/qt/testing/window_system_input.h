// Clicks that come the way a window system's input comes while the program is busy: the system keeps
// them while the thread lets its windows only paint, and once the thread takes input again it reads
// them from its connection in one pass and queues them for delivery in a later one, as a platform that
// reads input devices does. (A click made by QTest is delivered at once, which no user's click is
// while the thread is busy.)
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <deque>
#include <memory>

#include "tool/ui/qt/qt_backend.h"

namespace qx::tool::ui::testing {

class WindowSystemInput {
 public:
  WindowSystemInput() {
    if (pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) fds_[0] = fds_[1] = -1;
    if (fds_[0] < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { HandOn(); });
  }
  ~WindowSystemInput() {
    notifier_.reset();
    for (int fd : fds_) {
      if (fd >= 0) close(fd);
    }
  }
  WindowSystemInput(const WindowSystemInput&) = delete;
  WindowSystemInput& operator=(const WindowSystemInput&) = delete;

  bool IsReady() const { return notifier_ != nullptr; }

  // A left click made now in the middle of `target`; `second` makes it the second click of a
  // double-click.
  void Click(QWidget* target, bool second = false) {
    made_.push_back({target, second});
    const char wake = 1;
    if (write(fds_[1], &wake, 1) != 1) made_.pop_back();
  }

  // While the thread asks for no input, the system keeps what was made.
  void Hold(bool hold) {
    if (notifier_ != nullptr) notifier_->setEnabled(!hold);
  }

 private:
  struct Made {
    QPointer<QWidget> target;
    bool second = false;
  };

  void HandOn() {
    char drained[64];
    while (read(fds_[0], drained, sizeof drained) > 0) {
    }
    for (; !made_.empty(); made_.pop_front()) {
      QWidget* target = made_.front().target;
      if (target == nullptr) continue;
      const QPointF at = QRectF(target->rect()).center();
      const QPointF global = target->mapToGlobal(at);
      const QEvent::Type press = made_.front().second ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress;
      QCoreApplication::postEvent(
          target, new QMouseEvent(press, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
      QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                          Qt::NoButton, Qt::NoModifier));
    }
  }

  int fds_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
  std::deque<Made> made_;
};

// The Qt back end with such a window system: its paints leave the clicks with the system.
class QtBackendWithInput : public QtBackend {
 public:
  void PaintPendingWindows() override {
    input.Hold(true);
    QtBackend::PaintPendingWindows();
    input.Hold(false);
  }

  WindowSystemInput input;
};

}  // namespace qx::tool::ui::testing
