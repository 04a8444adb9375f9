#include "tool/ui/qt/qt_message_box.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QStringList>
#include <algorithm>

namespace qx::tool::ui {

int QtMessageBox::TextWidthLimit() const {
  const QScreen* shownOn = screen();
  return shownOn != nullptr ? shownOn->availableGeometry().width() * 5 / 8 : 500;
}

bool QtMessageBox::event(QEvent* event) {
  // The base box sizes itself on these, wrapping every text wider than half its screen's width at a
  // narrower width still; its size is then made again from the text.
  const bool result = QMessageBox::event(event);
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::LayoutRequest:
    case QEvent::FontChange:
    case QEvent::StyleChange:
      if (isVisible()) FitToText();
      break;
    default:
      break;
  }
  return result;
}

void QtMessageBox::FitToText() {
  auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (fitting_ || label == nullptr || layout() == nullptr) return;
  fitting_ = true;
  const QFontMetrics metrics(label->font());
  int widest = 0;
  for (const QString& line : label->text().split(QLatin1Char('\n'))) {
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  const int limit = TextWidthLimit();
  const bool wraps = widest > limit;
  label->setWordWrap(wraps);
  label->setMinimumWidth(wraps ? limit : 0);
  layout()->activate();
  const int captionWidth = QFontMetrics(font()).horizontalAdvance(windowTitle()) + 50;
  const int available = screen() != nullptr ? screen()->availableGeometry().width() : 0;
  int width = std::max(layout()->totalMinimumSize().width(), captionWidth);
  if (available > 0) width = std::min(width, available);
  const int height =
      layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->totalMinimumSize().height();
  setFixedSize(width, height);
  // The sizing just done asked for a layout again; that would only size the box the base's way.
  QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
  fitting_ = false;
}

}  // namespace qx::tool::ui
