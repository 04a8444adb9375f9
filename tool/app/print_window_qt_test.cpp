// A print from the real main window against the simulator: while the print keeps the thread, the
// screen shows the progress window with its text and the main window with its buttons disabled, and
// the input made meanwhile is dropped, also when the window system hands it on only after the print.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tool/app/morlan_app.h"
#include "tool/app/tool_resources.h"
#include "tool/print/import_api_fendral.h"
#include "tool/tool_test_fixture.h"
#include "tool/ui/qt/qt_backend.h"
#include "tool/ui/qt/testing/window_system_input.h"

namespace qx::testing {
namespace {

// The shown top-level dialog of `title`, or null.
QWidget* ShownDialog(const QString& title) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<QDialog*>(w) != nullptr && w->isVisible() && w->windowTitle() == title) return w;
  }
  return nullptr;
}

QAbstractButton* ButtonOf(QWidget* window, const QString& text) {
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    if (b->text() == text) return b;
  }
  return nullptr;
}

// What the window system shows of the window now (null when it has shown nothing of it).
QImage OnScreen(QWidget* window) {
  return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}
// The window as it would paint itself now.
QImage AsItIs(QWidget* window) { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Whether the area holds more than one colour (a label's painted text).
bool Inked(const QImage& image, const QRect& area) {
  std::map<QRgb, int> colours;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++colours[image.pixel(x, y)];
  }
  return colours.size() > 1;
}

struct ScreenLook {
  bool taken = false;
  bool jobUnderWay = false;   // the print waited for the job the library had taken
  bool mainDisabled = false;  // the main dialog took no input
  bool mainShown = false;     // the screen showed the main window as it is
  bool buttonsGrey = false;   // and Print there as it looks disabled, not as it looked before
  bool progressShown = false;  // the screen showed the progress window as it is
  std::string status;
  bool statusInked = false;  // with its text painted
};

class PrintWindowQtTest : public ToolPrinterTest {
 protected:
  ScreenLook Look(QWidget* main, const QImage& printBefore) {
    ScreenLook look;
    look.taken = true;
    {
      // The printer has Qormant's driver: the print goes through Fendral.
      tool::PrintCompletionState& job = tool::Fendral::FendralLibrary::Completion();
      std::lock_guard<plat::CriticalSection> hold(job.lock);
      look.jobUnderWay = job.submissions == 1 && job.completions == 0;
    }
    look.mainDisabled = dlg_ != nullptr && !dlg_->IsWindowEnabled();
    QAbstractButton* print = ButtonOf(main, "Print");
    const QImage mainShows = OnScreen(main);
    const QImage mainIs = AsItIs(main);
    look.mainShown = !mainShows.isNull() && mainShows == mainIs;
    look.buttonsGrey = look.mainShown && print != nullptr && !print->isEnabled() &&
                       mainIs.copy(print->geometry()) != printBefore;
    QWidget* progress = ShownDialog("print");
    if (progress == nullptr) return look;
    const QImage progressShows = OnScreen(progress);
    look.progressShown = !progressShows.isNull() && progressShows == AsItIs(progress);
    auto* status = progress->findChild<QLabel*>();
    if (status != nullptr && look.progressShown) {
      look.status = status->text().toStdString();
      look.statusInked = Inked(progressShows, status->geometry());
    }
    return look;
  }

  tool::ui::testing::QtBackendWithInput backend_;
  tool::ToolResources resources_;
  tool::ui::UiContext ui_{backend_, resources_};
  std::shared_ptr<sim::Family23> family_;
  tool::ui::CDialog* dlg_ = nullptr;  // the main dialog while it runs
};

TEST_F(PrintWindowQtTest, TheScreenShowsTheProgressAndTheDisabledMainWindowWhileThePrintWaits) {
  sim::Printer23Config config;
  config.printTimeMs = 20000;  // a second of real time
  SetDriverOfNewDevices(sim::DeviceDriver::kQormant);
  family_ = AddR85(config);
  tool::CMorlanApp app(ui_);
  ui_.app = &app;

  ScreenLook waiting;
  QTimer::singleShot(0, [&] {
    QWidget* main = ShownDialog("QX-R85 print position adjustment tool");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    dlg_ = app.m_pMainWnd;
    QAbstractButton* print = ButtonOf(main, "Print");
    QAbstractButton* exit = ButtonOf(main, "Exit");
    ASSERT_TRUE(print != nullptr && exit != nullptr);
    const QImage printBefore = AsItIs(main).copy(print->geometry());

    // Looks once the printer has the job, while the print waits for its end; a click on Exit then
    // must not reach the dialog.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&, main, printBefore, exit] {
      if (waiting.taken || family_->record().prints.empty()) return;
      waiting = Look(main, printBefore);
      QTest::mouseClick(exit, Qt::LeftButton);
    });
    poll.start(10);
    // A message box would wait for a click forever: it is a failure of the print.
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ADD_FAILURE() << "message: " << box->text().toStdString();
        box->button(QMessageBox::Ok)->click();
      }
    });
    boxes.start(100);
    QTest::mouseClick(print, Qt::LeftButton);
    poll.stop();
    EXPECT_TRUE(dlg_->IsWindowOpen()) << "a click made during the print reached the dialog";
    EXPECT_TRUE(print->isEnabled());
    QTest::mouseClick(exit, Qt::LeftButton);
  });
  EXPECT_EQ(app.Run(), 0);
  ui_.app = nullptr;
  dlg_ = nullptr;

  ASSERT_EQ(family_->record().prints.size(), 1u);
  ASSERT_TRUE(waiting.taken) << "the windows were not painted while the print waited";
  EXPECT_TRUE(waiting.jobUnderWay);
  EXPECT_TRUE(waiting.mainDisabled);
  EXPECT_TRUE(waiting.mainShown);
  EXPECT_TRUE(waiting.buttonsGrey);
  EXPECT_TRUE(waiting.progressShown);
  EXPECT_EQ(waiting.status, "Printing...\nDo not power off the printer.");
  EXPECT_TRUE(waiting.statusInked);
}

// Clicks on the main window made while the print runs, which the window system hands on only once the
// thread takes input again.
struct ClicksDuringPrintCase {
  const char* name;
  const char* button;
  int clicks;
  bool firstIsSecondOfDouble;  // the first of them ends a double-click begun by the click on Print
};

class ClicksDuringPrintQtTest : public PrintWindowQtTest,
                                public ::testing::WithParamInterface<ClicksDuringPrintCase> {};

TEST_P(ClicksDuringPrintQtTest, AreDroppedAndLeaveTheToolOpenAfterOneSheet) {
  sim::Printer23Config config;
  config.printTimeMs = 20000;  // a second of real time
  SetDriverOfNewDevices(sim::DeviceDriver::kQormant);
  family_ = AddR85(config);
  ASSERT_TRUE(backend_.input.IsReady());
  tool::CMorlanApp app(ui_);
  ui_.app = &app;

  bool clicked = false;  // while the printer had the job
  bool settled = false;  // the tool was at rest a while after the print, still open
  std::vector<std::string> messages;
  QObject timers;  // they end with the test, the tool closed or not
  QTimer::singleShot(0, &timers, [&] {
    QWidget* main = ShownDialog("QX-R85 print position adjustment tool");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    dlg_ = app.m_pMainWnd;
    QAbstractButton* print = ButtonOf(main, "Print");
    QAbstractButton* target = ButtonOf(main, GetParam().button);
    QAbstractButton* exit = ButtonOf(main, "Exit");
    ASSERT_TRUE(print != nullptr && target != nullptr && exit != nullptr);

    auto* poll = new QTimer(&timers);
    QObject::connect(poll, &QTimer::timeout, [&, target] {
      if (clicked || family_->record().prints.empty()) return;
      for (int i = 0; i < GetParam().clicks; ++i) {
        backend_.input.Click(target, i == 0 && GetParam().firstIsSecondOfDouble);
      }
      clicked = true;
    });
    poll->start(10);
    auto* boxes = new QTimer(&timers);
    QObject::connect(boxes, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        messages.push_back(box->text().toStdString());
        box->button(QMessageBox::Ok)->click();
      }
    });
    boxes->start(100);
    QTest::mouseClick(print, Qt::LeftButton);
    poll->stop();

    // A click that got through would run now, from the dialog's own loop: the tool must stay idle
    // and open until Exit is clicked.
    auto* rest = new QTimer(&timers);
    auto idle = std::make_shared<QElapsedTimer>();
    idle->start();
    QObject::connect(rest, &QTimer::timeout, [&, main, exit, rest, idle] {
      const bool busy = ShownDialog("print") != nullptr || !dlg_->IsWindowEnabled() ||
                        (QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget() != main);
      if (busy) idle->restart();
      if (busy || idle->elapsed() < 300) return;
      rest->stop();
      settled = true;
      QTest::mouseClick(exit, Qt::LeftButton);
    });
    rest->start(20);
  });
  EXPECT_EQ(app.Run(), 0);
  ui_.app = nullptr;
  dlg_ = nullptr;

  EXPECT_TRUE(clicked) << "the print ended before the clicks were made";
  EXPECT_TRUE(settled) << "a click made during the print closed the tool";
  EXPECT_EQ(family_->record().prints.size(), 1u);
  EXPECT_EQ(messages, std::vector<std::string>{}) << "a click made during the print ran a Set, or the print failed";
}

INSTANTIATE_TEST_SUITE_P(Clicks, ClicksDuringPrintQtTest,
                         ::testing::Values(ClicksDuringPrintCase{"DoubleClickOnPrint", "Print", 1, true},
                                           ClicksDuringPrintCase{"ThreeClicksOnPrint", "Print", 2, true},
                                           ClicksDuringPrintCase{"ClickOnSet", "Set", 1, false},
                                           ClicksDuringPrintCase{"ClickOnExit", "Exit", 1, false}),
                         [](const ::testing::TestParamInfo<ClicksDuringPrintCase>& info) { return info.param.name; });

}  // namespace
}  // namespace qx::testing
