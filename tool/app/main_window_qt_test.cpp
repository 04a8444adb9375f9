// The tool's main dialog as a real window (offscreen without a display): it opens with its controls
// where the template puts them, a screenshot of it is taken, and Exit closes it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "tool/app/about_dlg.h"
#include "tool/app/morlan_dlg.h"
#include "tool/app/tool_resources.h"
#include "tool/ui/qt/qt_backend.h"

namespace qx::tool {
namespace {

// The button of the open dialog showing `text`, or null.
QAbstractButton* FindButton(QWidget* dialog, const QString& text) {
  // The first child button whose whole text matches.
  for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
    if (b->text() == text) return b;
  }
  return nullptr;
}

TEST(MainWindowQtTest, OpensIsPicturedAndClosesByExit) {
  ui::QtBackend backend;
  ToolResources resources;
  ui::UiContext context{backend, resources};
  // Run without the application object; DoModal below runs the dialog's event loop.
  CMorlanDlg dlg(context);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string picture = folder.filePath("main_dialog.png").toStdString();

  bool checked = false;
  // A zero-delay timer fires once the modal loop is running, so every check below sees the dialog
  // on screen.
  QTimer::singleShot(0, [&] {
    QWidget* window = nullptr;
    // The last visible top-level dialog found; only the main dialog is expected to be open.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<QDialog*>(w) != nullptr && w->isVisible()) window = w;
    }
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), "QX-R85 print position adjustment tool");
    const auto radios = window->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 10);
    int32_t checkedCount = 0;
    for (QRadioButton* r : radios) checkedCount += r->isChecked() ? 1 : 0;
    // Exactly one of the ten choices starts checked.
    EXPECT_EQ(checkedCount, 1);
    QAbstractButton* print = FindButton(window, "Print");
    QAbstractButton* exit = FindButton(window, "Exit");
    ASSERT_TRUE(print && exit && FindButton(window, "Set"));
    // Print, Set and Exit in one row below the choices, from left to right.
    EXPECT_EQ(print->y(), exit->y());
    EXPECT_LT(print->x(), exit->x());
    // Every choice ends above the row of buttons.
    for (QRadioButton* r : radios) EXPECT_LT(r->y() + r->height(), print->y());

    ASSERT_TRUE(backend.GrabWindow(*dlg.window(), picture));
    const QImage image(QString::fromStdString(picture));
    ASSERT_FALSE(image.isNull());
    // The picture has the window's size scaled by the device pixel ratio.
    EXPECT_EQ(image.size(), window->size() * image.devicePixelRatio());
    const QRgb first = image.pixel(0, 0);
    bool varied = false;
    // Every third pixel in each direction is compared with the corner pixel, stopping at the first
    // one that differs.
    for (int y = 0; y < image.height() && !varied; y += 3) {
      for (int x = 0; x < image.width() && !varied; x += 3) varied = image.pixel(x, y) != first;
    }
    EXPECT_TRUE(varied) << "the picture is one flat colour";
    checked = true;
    // Exit ends the modal loop, and DoModal's 0 below comes from it.
    QTest::mouseClick(exit, Qt::LeftButton);
  });
  EXPECT_EQ(dlg.DoModal(), 0);
  EXPECT_TRUE(checked);
  EXPECT_FALSE(dlg.IsWindowOpen());
}

TEST(MainWindowQtTest, TheAboutBoxShowsEachLineOfItsTextsUnbrokenBesideItsButton) {
  ui::QtBackend backend;
  ToolResources resources;
  ui::UiContext context{backend, resources};
  CAboutDlg about(context);
  bool looked = false;
  QTimer::singleShot(0, [&] {
    // The About box is the active modal widget while its DoModal runs.
    QWidget* window = QApplication::activeModalWidget();
    ASSERT_NE(window, nullptr);
    QAbstractButton* ok = FindButton(window, "OK");
    ASSERT_NE(ok, nullptr);
    int texts = 0;
    int lineCount = 0;
    for (QLabel* label : window->findChildren<QLabel*>()) {
      if (label->text().isEmpty()) continue;  // the icon
      ++texts;
      // Lines are counted by splitting on newlines, so two labels with no line break give a count
      // of 2 in all.
      lineCount += static_cast<int>(label->text().split('\n').size());
      SCOPED_TRACE(label->text().toStdString());
      const QFontMetrics metrics(label->font());
      const QStringList lines = label->text().split('\n');
      for (const QString& line : lines) {
        // Each line must fit the label's content width so that it shows unbroken.
        EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width()) << line.toStdString();
      }
      // The label must be tall enough for every line at the font's line height.
      EXPECT_GE(label->height(), static_cast<int>(lines.size()) * metrics.height());
      EXPECT_TRUE(window->rect().contains(label->geometry()));
      EXPECT_FALSE(label->geometry().intersects(ok->geometry()));
    }
    EXPECT_EQ(texts, 2);
    EXPECT_EQ(lineCount, 2) << "the name with its version and the ownership notice, each on one line";
    looked = true;
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  // The OK click ends the box with IDOK.
  EXPECT_EQ(about.DoModal(), ui::IDOK);
  EXPECT_TRUE(looked);
}

}  // namespace
}  // namespace qx::tool
