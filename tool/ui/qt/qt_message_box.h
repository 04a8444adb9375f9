// A message box sized to its text as a native one is: each line of the text as long as it is, broken
// only where it is wider than the box may grow on the screen, and there at word ends.
#pragma once

#include <QMessageBox>

namespace qx::tool::ui {

class QtMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

  // The widest a line of text may be before it breaks, in pixels: five eighths of the screen's width.
  int TextWidthLimit() const;

 protected:
  bool event(QEvent* event) override;

 private:
  void FitToText();

  bool fitting_ = false;
};

}  // namespace qx::tool::ui
