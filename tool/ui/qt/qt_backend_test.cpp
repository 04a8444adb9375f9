// The Qt back end against the window system (offscreen without a display): placement in dialog
// units, clicks and keys arriving as commands, painting, and a screenshot of a window.
#include "tool/ui/qt/qt_backend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <map>

#include "tool/ui/dialog.h"
#include "tool/ui/qt/qt_window.h"
#include "tool/ui/qt/testing/window_system_input.h"

namespace qx::tool::ui {
namespace {

using ::testing::ElementsAre;

// FindDialog answers only these two ids; any other template id yields null.
constexpr int32_t kQtTemplate = 20;
constexpr int32_t kQtDefaultTemplate = 21;
constexpr int32_t kQtIcon = 9;
// The two buttons' rects, {20,10,30,14} and {40,20,60,28}, differ by exactly a factor of two in
// every field. The placement test can therefore compare pixels without knowing the font.
constexpr int32_t kQtButton = 100;
constexpr int32_t kQtFarButton = 101;  // twice the first button's place
constexpr int32_t kQtLabel = 110;      // notifies
constexpr int32_t kQtPlainLabel = 111;
constexpr int32_t kQtRadio = 120;  // group 120..122
constexpr int32_t kQtBar = 130;
// Every pixel of the test icon has this value, and the screenshot test looks for it at points
// inside the drawn icon.
constexpr uint32_t kQtIconColour = 0xFFCC2211u;

// Serves two dialog templates and one icon, and every string lookup comes back empty.
class QtTestResources : public Resources {
 public:
  QtTestResources() {
    // The dialog is 160 by 100 dialog units, with a system menu and a minimise box, and has at
    // least one control of each kind the back end makes. The progress bar starts hidden, the icon
    // control refers to kQtIcon, and the icon and frame use IDC_STATIC so they are never found by
    // id.
    dialog_ = {kQtTemplate,
               "Qt test",
               160,
               100,
               kDialogSystemMenu | kDialogMinimizeBox,
               {{ControlKind::kPushButton, kQtButton, "Go", {20, 10, 30, 14}, kStyleTabStop, 0},
                {ControlKind::kPushButton, kQtFarButton, "Far", {40, 20, 60, 28}, kStyleTabStop, 0},
                {ControlKind::kStatic, kQtLabel, "[1]", {10, 60, 20, 10}, kStyleCentered | kStyleNotify, 0},
                {ControlKind::kStatic, kQtPlainLabel, "Plain text", {40, 60, 50, 10}, 0, 0},
                {ControlKind::kRadioButton, kQtRadio, "", {10, 80, 10, 10}, kStyleGroup, 0},
                {ControlKind::kRadioButton, kQtRadio + 1, "", {30, 80, 10, 10}, 0, 0},
                {ControlKind::kRadioButton, kQtRadio + 2, "", {50, 80, 10, 10}, 0, 0},
                {ControlKind::kProgressBar, kQtBar, "", {70, 80, 60, 8}, kStyleHidden, 0},
                {ControlKind::kIcon, IDC_STATIC, "", {120, 10, 20, 20}, 0, kQtIcon},
                {ControlKind::kFrame, IDC_STATIC, "", {5, 55, 150, 40}, 0, 0}}};
    // Go carries kStyleDefault, so Enter with focus on a non-button presses it. The radio button
    // is a tab stop so it can take focus.
    withDefault_ = {kQtDefaultTemplate,
                    "With default",
                    100,
                    40,
                    kDialogSystemMenu,
                    {{ControlKind::kPushButton, kQtButton, "Go", {5, 5, 30, 14}, kStyleDefault | kStyleTabStop, 0},
                     {ControlKind::kPushButton, kQtFarButton, "Other", {40, 5, 30, 14}, kStyleTabStop, 0},
                     {ControlKind::kRadioButton, kQtRadio, "", {75, 7, 10, 10}, kStyleGroup | kStyleTabStop, 0}}};
  }
  const DialogTemplate* FindDialog(int32_t id) const override {
    if (id == kQtDefaultTemplate) return &withDefault_;
    return id == kQtTemplate ? &dialog_ : nullptr;
  }
  std::string LoadString(int32_t, int32_t) const override { return ""; }
  // A 16 by 16 icon needs 256 pixels. Any other id gives an empty Icon, which converts to a null
  // image.
  Icon LoadIcon(int32_t id) const override {
    if (id != kQtIcon) return {};
    return {kQtIcon, 16, 16, std::vector<uint32_t>(256, kQtIconColour)};
  }

 private:
  DialogTemplate dialog_;
  DialogTemplate withDefault_;
};

// OK and Cancel are logged rather than ending the dialog, unless closesOnOk is set. Tests can then
// see which handler a key reached while the window stays open.
class QtTestDialog : public CDialog {
 public:
  explicit QtTestDialog(UiContext& ui, int32_t templateId = kQtTemplate) : CDialog(ui, templateId) {}
  // Tests fill this before Create so handlers are in place from the first message.
  MessageMap map;
  std::vector<std::string> log;
  bool closesOnOk = false;
  // Where a paint draws the icon; none when negative.
  int iconX = -1;

  QtWindow* qtWindow() const { return static_cast<QtWindow*>(window()); }

 protected:
  const MessageMap& GetMessageMap() const override { return map; }
  void OnOK() override {
    log.push_back("ok");
    if (closesOnOk) EndDialog(IDOK);
  }
  // Cancel never ends the dialog, so Escape and the close box leave the window open.
  void OnCancel() override { log.push_back("cancel"); }
};

class QtBackendTest : public ::testing::Test {
 protected:
  // A modal loop that the test forgets to end ends on its own, failing the test.
  void EndWhenStuck(CDialog& dialog) {
    // The timer is tied to watchdogOwner. When the fixture is destroyed, a timer that has not
    // fired is dropped and cannot touch a finished test's dialog. The result -2 differs from every
    // result the tests expect.
    QTimer::singleShot(10000, &watchdogOwner, [&dialog] {
      ADD_FAILURE() << "the modal loop was not ended";
      dialog.EndDialog(-2);
    });
  }

  QtBackend backend;
  QtTestResources resources;
  // backend and resources are declared above this so they are built before ui, which refers to
  // both.
  UiContext ui{backend, resources};
  QObject watchdogOwner;
};

TEST_F(QtBackendTest, ControlsArePlacedInDialogUnitsOfTheDialogFont) {
  QtTestDialog dialog(ui);
  ASSERT_TRUE(dialog.Create(nullptr));
  QtWindow* window = dialog.qtWindow();
  QRect first = window->Control(kQtButton)->geometry();
  QRect far = window->Control(kQtFarButton)->geometry();
  // Twice the units, twice the pixels (within rounding).
  EXPECT_NEAR(far.x(), 2 * first.x(), 1);
  EXPECT_NEAR(far.y(), 2 * first.y(), 1);
  EXPECT_NEAR(far.width(), 2 * first.width(), 1);
  EXPECT_NEAR(far.height(), 2 * first.height(), 1);
  // A dialog unit is a quarter of the font's average character width and an eighth of its height.
  QFontMetrics metrics(window->widget()->font());
  // The dialog is 160 units wide, so width*4/160 is one horizontal base unit. That unit comes from
  // the rounded alphabet average rather than averageCharWidth, hence the wider tolerance.
  EXPECT_NEAR(dialog.ClientWidth() * 4.0 / 160, metrics.averageCharWidth(), 2.0);
  // The dialog is 100 units high, so height*8/100 recovers the font height within rounding.
  EXPECT_NEAR(dialog.ClientHeight() * 8.0 / 100, metrics.height(), 0.5);
  // The first button sits 20 units in, so x*4/20 gives the same base unit as the client width
  // does.
  EXPECT_NEAR(first.x() * 4.0 / 20, dialog.ClientWidth() * 4.0 / 160, 0.5);

  auto* label = qobject_cast<QLabel*>(window->Control(kQtLabel));
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
  EXPECT_FALSE(dialog.IsDlgItemVisible(kQtBar));
  EXPECT_TRUE(window->widget()->windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST_F(QtBackendTest, ClicksOnAButtonAndANotifyingLabelArriveAsCommandsAndOnlyWhileEnabled) {
  QtTestDialog dialog(ui);
  std::vector<int32_t> commands;
  // The range 1 to 1000 covers every control id in the template, so each command is recorded in
  // the order it arrives.
  dialog.map = {OnCommandRange(1, 1000, [&](int32_t id) { commands.push_back(id); })};
  ASSERT_TRUE(dialog.Create(nullptr));
  QtWindow* window = dialog.qtWindow();
  // Clicks sent before the window is exposed could miss it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));

  QTest::mouseClick(window->Control(kQtButton), Qt::LeftButton);
  QTest::mouseClick(window->Control(kQtLabel), Qt::LeftButton);
  // Plain labels are transparent to the mouse, so this click yields no command.
  QTest::mouseClick(window->Control(kQtPlainLabel), Qt::LeftButton);
  QTest::mouseClick(window->Control(kQtRadio + 1), Qt::LeftButton);
  dialog.EnableDlgItem(kQtButton, false);
  QTest::mouseClick(window->Control(kQtButton), Qt::LeftButton);
  dialog.EnableDlgItem(kQtButton, true);
  // The controls themselves stay enabled, so what stops the following clicks and the Escape is the
  // window no longer taking input.
  dialog.EnableWindow(false);
  QTest::mouseClick(window->Control(kQtButton), Qt::LeftButton);
  QTest::mouseClick(window->Control(kQtLabel), Qt::LeftButton);
  // Had Escape got through, the log would hold cancel; the empty log checked at the end shows it
  // did not.
  QTest::keyClick(window->widget(), Qt::Key_Escape);
  // Nor does a disabled window's radio button change.
  QTest::mouseClick(window->Control(kQtRadio + 2), Qt::LeftButton);
  EXPECT_EQ(dialog.GetCheckedRadioButton(kQtRadio, kQtRadio + 2), kQtRadio + 1);
  dialog.EnableWindow(true);
  QTest::mouseClick(window->Control(kQtFarButton), Qt::LeftButton);

  // The plain label, the disabled button and every click on the disabled window are absent.
  EXPECT_THAT(commands, ElementsAre(kQtButton, kQtLabel, kQtRadio + 1, kQtFarButton));
  EXPECT_EQ(dialog.GetCheckedRadioButton(kQtRadio, kQtRadio + 2), kQtRadio + 1);
  EXPECT_TRUE(dialog.log.empty());
}

// Clicks made while the thread was busy and the window disabled: the window system kept them while the
// thread only painted, and the pump before the window is enabled again must deliver them all.
TEST(QtHeldInputTest, ClicksMadeWhileBusyReachTheWindowBeforeItIsEnabledAgain) {
  // Clicks go through the window system rather than QTest, so they queue like real input.
  testing::QtBackendWithInput backend;
  QtTestResources resources;
  UiContext ui{backend, resources};
  ASSERT_TRUE(backend.input.IsReady());
  QtTestDialog dialog(ui);
  std::vector<int32_t> commands;
  dialog.map = {OnCommandRange(1, 1000, [&](int32_t id) { commands.push_back(id); })};
  ASSERT_TRUE(dialog.Create(nullptr));
  QtWindow* window = dialog.qtWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));

  // Three clicks are queued while the window takes no input, one of them made with the extra flag
  // the input helper takes. Painting and pumping must hand all three to the still-disabled window,
  // which drops them, before it is enabled again.
  dialog.EnableWindow(false);
  backend.input.Click(window->Control(kQtButton));
  backend.input.Click(window->Control(kQtButton), true);
  backend.input.Click(window->Control(kQtLabel));
  backend.PaintPendingWindows();
  backend.PumpPendingEvents();
  dialog.EnableWindow(true);
  // Whatever was still queued arrives now, at the enabled window.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  // No command at all shows nothing queued was left over for the enabled window.
  EXPECT_THAT(commands, ElementsAre());

  // The same clicks made while the window takes input reach it.
  backend.input.Click(window->Control(kQtButton));
  backend.input.Click(window->Control(kQtLabel));
  backend.PumpPendingEvents();
  EXPECT_THAT(commands, ElementsAre(kQtButton, kQtLabel));
}

TEST_F(QtBackendTest, ARadioGroupCanBeClearedAndSetAgain) {
  QtTestDialog dialog(ui);
  ASSERT_TRUE(dialog.Create(nullptr));
  dialog.CheckRadioButton(kQtRadio, kQtRadio + 2, kQtRadio + 2);
  EXPECT_EQ(dialog.GetCheckedRadioButton(kQtRadio, kQtRadio + 2), kQtRadio + 2);
  // Passing 0 as the checked id clears the whole group.
  dialog.CheckRadioButton(kQtRadio, kQtRadio + 2, 0);
  EXPECT_EQ(dialog.GetCheckedRadioButton(kQtRadio, kQtRadio + 2), 0);
  dialog.CheckRadioButton(kQtRadio, kQtRadio + 2, kQtRadio);
  EXPECT_EQ(dialog.GetCheckedRadioButton(kQtRadio, kQtRadio + 2), kQtRadio);
  // Checking the first button unchecks the third through the group's exclusivity.
  EXPECT_FALSE(dialog.qtWindow()->GetCheck(kQtRadio + 2));
}

// Keys and the close box reach the dialog's handlers, and the window stays until the dialog ends it.
struct QtKeyCase {
  // This names the instantiated test.
  const char* name;
  std::function<void(QWidget*)> input;
  // This is the log entry the input must produce, and the only one.
  const char* handler;
};

class QtKeyTest : public QtBackendTest, public ::testing::WithParamInterface<QtKeyCase> {};

TEST_P(QtKeyTest, ReachesTheHandlerAndLeavesTheWindowOpen) {
  QtTestDialog dialog(ui);
  EndWhenStuck(dialog);
  bool stillShown = false;
  // A zero-delay timer runs inside DoModal's loop, once the window exists. The nested timer checks
  // visibility after the handler has run and then ends the dialog with 9. No handler produces 9,
  // so a result of 9 proves the loop was ended there.
  QTimer::singleShot(0, [&] {
    QWidget* widget = dialog.qtWindow()->widget();
    GetParam().input(widget);
    QTimer::singleShot(100, [&dialog, &stillShown, widget] {
      stillShown = widget->isVisible();
      dialog.EndDialog(9);
    });
  });
  EXPECT_EQ(dialog.DoModal(), 9);
  EXPECT_THAT(dialog.log, ElementsAre(GetParam().handler));
  EXPECT_TRUE(stillShown);
  // The window is gone once DoModal returns.
  EXPECT_FALSE(dialog.IsWindowOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, QtKeyTest,
    ::testing::Values(QtKeyCase{"Enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, "ok"},
                      QtKeyCase{"KeypadEnter",
                                [](QWidget* w) { QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier); }, "ok"},
                      QtKeyCase{"Escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, "cancel"},
                      QtKeyCase{"CloseBox", [](QWidget* w) { w->close(); }, "cancel"}),
    [](const ::testing::TestParamInfo<QtKeyCase>& info) { return info.param.name; });

TEST_F(QtBackendTest, EnterPressesTheFocusedButtonElseTheDefaultAndNothingWhileThatIsDisabled) {
  QtTestDialog dialog(ui, kQtDefaultTemplate);
  std::vector<int32_t> commands;
  dialog.map = {OnCommandRange(1, 1000, [&](int32_t id) { commands.push_back(id); })};
  ASSERT_TRUE(dialog.Create(nullptr));
  QtWindow* window = dialog.qtWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
  // With focus on a button, Enter presses that button.
  dialog.GotoDlgCtrl(kQtFarButton);
  QTest::keyClick(window->Control(kQtFarButton), Qt::Key_Return);
  // A radio button is not a button Enter presses, so the default Go is pressed instead and the
  // radio sends nothing.
  dialog.GotoDlgCtrl(kQtRadio);
  QTest::keyClick(window->Control(kQtRadio), Qt::Key_Return);
  dialog.EnableDlgItem(kQtButton, false);
  // With the default disabled, Enter sends nothing, not even IDOK, which the empty log confirms.
  QTest::keyClick(window->Control(kQtRadio), Qt::Key_Return);
  EXPECT_THAT(commands, ElementsAre(kQtFarButton, kQtButton));
  EXPECT_TRUE(dialog.log.empty());
}

// Picks the entry of `text` in the popup menu that opens next.
void PickQtMenuEntry(const QString& text, QStringList& seen) {
  // The key or event that opens the menu blocks in the menu's own loop, so this timer fires while
  // the menu is open. It records every entry, with separators as a dash, makes the matching entry
  // active and picks it with Return.
  QTimer::singleShot(50, [text, &seen] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
      ADD_FAILURE() << "no menu opened";
      return;
    }
    for (QAction* action : menu->actions()) {
      seen.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
      if (action->text() == text) menu->setActiveAction(action);
    }
    QTest::keyClick(menu, Qt::Key_Return);
  });
}

TEST_F(QtBackendTest, TheSystemMenuOpensByKeyAndByContextMenuAndSendsItsEntries) {
  QtTestDialog dialog(ui);
  std::vector<int32_t> sysCommands;
  dialog.map = {OnMessage(Message::kSysCommand, [&](int32_t id) { sysCommands.push_back(id); })};
  ASSERT_TRUE(dialog.Create(nullptr));
  ASSERT_TRUE(dialog.AppendSystemMenu(0, ""));
  // Id 0 appends a separator and 16 an entry, which follow Close in the menu.
  ASSERT_TRUE(dialog.AppendSystemMenu(16, "&About..."));
  QWidget* widget = dialog.qtWindow()->widget();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));

  QStringList seen;
  PickQtMenuEntry("&About...", seen);
  // keyClick returns only after the menu closes, so seen is filled by then.
  QTest::keyClick(widget, Qt::Key_Space, Qt::AltModifier);
  EXPECT_EQ(seen, QStringList({"Close", "-", "&About..."}));
  seen.clear();
  PickQtMenuEntry("Close", seen);
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(widget, &menuEvent);
  // The first pick sends 16 and the context-menu pick sends Close as SC_CLOSE.
  EXPECT_THAT(sysCommands, ElementsAre(16, SC_CLOSE));
}

// Space on the focused control: only a bare Space presses it; Alt+Space opens the system menu instead.
struct QtSpaceCase {
  const char* name;
  // This is the control given focus before Space is pressed.
  int32_t focus;
  Qt::KeyboardModifiers modifiers;
  // The command of the focused control is expected exactly when this is set.
  bool presses;
  // The system menu is expected to open exactly when this is set.
  bool opensMenu;
};

class QtSpaceKeyTest : public QtBackendTest, public ::testing::WithParamInterface<QtSpaceCase> {};

TEST_P(QtSpaceKeyTest, PressesTheFocusedButtonOnlyWhenBare) {
  QtTestDialog dialog(ui);
  std::vector<int32_t> commands;
  std::vector<int32_t> sysCommands;
  dialog.map = {OnCommandRange(1, 1000, [&](int32_t id) { commands.push_back(id); }),
                OnMessage(Message::kSysCommand, [&](int32_t id) { sysCommands.push_back(id); })};
  ASSERT_TRUE(dialog.Create(nullptr));
  ASSERT_TRUE(dialog.AppendSystemMenu(0, ""));
  ASSERT_TRUE(dialog.AppendSystemMenu(16, "&About..."));
  QtWindow* window = dialog.qtWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
  dialog.GotoDlgCtrl(GetParam().focus);

  // The menu, should one open, is looked at and closed without a choice.
  QStringList menu;
  bool looked = false;
  // looked is set whether or not a menu opened, so the wait below ends either way. An open menu is
  // escaped, so no system command is sent.
  QTimer::singleShot(50, [&] {
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : popup->actions()) menu.push_back(action->isSeparator() ? "-" : action->text());
      QTest::keyClick(popup, Qt::Key_Escape);
    }
    looked = true;
  });
  QTest::keyClick(window->Control(GetParam().focus), Qt::Key_Space, GetParam().modifiers);
  ASSERT_TRUE(QTest::qWaitFor([&] { return looked; }, 5000));

  EXPECT_EQ(commands, GetParam().presses ? std::vector<int32_t>{GetParam().focus} : std::vector<int32_t>{});
  EXPECT_EQ(menu, GetParam().opensMenu ? QStringList({"Close", "-", "&About..."}) : QStringList());
  EXPECT_TRUE(sysCommands.empty());
  // No radio button starts checked, so the group reads 0 unless a bare Space pressed the second
  // radio button.
  EXPECT_EQ(dialog.GetCheckedRadioButton(kQtRadio, kQtRadio + 2), GetParam().presses && GetParam().focus == kQtRadio + 1
                                                                      ? kQtRadio + 1
                                                                      : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, QtSpaceKeyTest,
    ::testing::Values(QtSpaceCase{"BareSpaceOnAButton", kQtButton, Qt::NoModifier, true, false},
                      QtSpaceCase{"BareSpaceOnARadioButton", kQtRadio + 1, Qt::NoModifier, true, false},
                      QtSpaceCase{"AltSpaceOnAButton", kQtButton, Qt::AltModifier, false, true},
                      QtSpaceCase{"AltSpaceOnARadioButton", kQtRadio + 1, Qt::AltModifier, false, true},
                      QtSpaceCase{"CtrlSpace", kQtButton, Qt::ControlModifier, false, false},
                      QtSpaceCase{"ShiftSpace", kQtButton, Qt::ShiftModifier, false, false},
                      QtSpaceCase{"MetaSpace", kQtButton, Qt::MetaModifier, false, false},
                      QtSpaceCase{"AltShiftSpace", kQtButton, Qt::AltModifier | Qt::ShiftModifier, false, false},
                      QtSpaceCase{"CtrlSpaceOnARadioButton", kQtRadio + 1, Qt::ControlModifier, false, false}),
    [](const ::testing::TestParamInfo<QtSpaceCase>& info) { return info.param.name; });

TEST_F(QtBackendTest, AMessageBoxIsOwnedByTheDialogsWindowWithTheAskedIconAndButtons) {
  QtTestDialog dialog(ui);
  ASSERT_TRUE(dialog.Create(nullptr));
  QWidget* owner = dialog.qtWindow()->widget();
  struct Seen {
    QWidget* parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QString caption;
    bool hasCancel = false;
  } seen;
  auto answerWith = [&seen](QMessageBox::StandardButton button) {
    // The timer fires inside MessageBox's modal loop. It records the box's parent, icon, text,
    // caption and whether it has Cancel, then answers with the given button.
    QTimer::singleShot(50, [&seen, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) {
        ADD_FAILURE() << "no message box opened";
        return;
      }
      seen = {box->parentWidget(), box->icon(), box->text(), box->windowTitle(),
              box->button(QMessageBox::Cancel) != nullptr};
      box->button(button)->click();
    });
  };

  answerWith(QMessageBox::Cancel);
  // MB_OKCANCEL with MB_ICONWARNING gives a Warning box with a Cancel button, and clicking Cancel
  // returns IDCANCEL.
  EXPECT_EQ(dialog.MessageBox("Line one\nline two", "Error", MB_OKCANCEL | MB_ICONWARNING), IDCANCEL);
  EXPECT_EQ(seen.parent, owner);
  EXPECT_EQ(seen.icon, QMessageBox::Warning);
  EXPECT_EQ(seen.text, "Line one\nline two");
  EXPECT_EQ(seen.caption, "Error");
  EXPECT_TRUE(seen.hasCancel);

  answerWith(QMessageBox::Ok);
  // Without an owner, the box has no parent widget.
  EXPECT_EQ(backend.MessageBox(nullptr, "Done", "Update", MB_OK | MB_ICONINFORMATION), IDOK);
  EXPECT_EQ(seen.parent, nullptr);
  EXPECT_EQ(seen.icon, QMessageBox::Information);
  EXPECT_FALSE(seen.hasCancel);
}

// A message box breaks a line of its text only where the line is wider than a native box grows (five
// eighths of the screen's width), and then at word ends, within the screen.
struct QtBoxTextCase {
  const char* name;
  const char* text;
};

class QtMessageBoxTextTest : public QtBackendTest, public ::testing::WithParamInterface<QtBoxTextCase> {};

TEST_P(QtMessageBoxTextTest, BreaksOnlyTheLinesTooWideForTheBox) {
  struct Line {
    // This is the line's width in one row, measured with the label's font.
    int width = 0;  // unbroken
    // This is how many rows the line takes at the label's width, or 1 when the label does not
    // wrap.
    int rows = 0;   // as the box lays it out
  };
  std::vector<Line> lines;
  QRect box;
  QRect screen;
  int labelHeight = 0;
  int rowHeight = 0;
  QTimer::singleShot(50, [&] {
    auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (shown == nullptr) {
      ADD_FAILURE() << "no message box opened";
      return;
    }
    auto* label = shown->findChild<QLabel*>("qt_msgbox_label");
    if (label == nullptr) {
      ADD_FAILURE() << "no text in the box";
      shown->button(QMessageBox::Ok)->click();
      return;
    }
    const QFontMetrics metrics(label->font());
    const int textWidth = label->contentsRect().width();
    for (const QString& text : label->text().split('\n')) {
      Line line;
      line.width = metrics.horizontalAdvance(text);
      // When the label wraps, the bounding box at the label's content width, divided by the line
      // spacing, gives the rows.
      line.rows = label->wordWrap()
                      ? metrics.boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, text).height() /
                            metrics.lineSpacing()
                      : 1;
      lines.push_back(line);
    }
    box = shown->frameGeometry();
    screen = shown->screen()->availableGeometry();
    labelHeight = label->height();
    rowHeight = metrics.lineSpacing();
    shown->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(backend.MessageBox(nullptr, GetParam().text, "Error", MB_OK | MB_ICONWARNING), IDOK);

  ASSERT_FALSE(lines.empty());
  // This is the same limit the box uses. A 1920-pixel-wide screen, for example, gives 1200 pixels.
  const int limit = screen.width() * 5 / 8;
  int rows = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].width <= limit) {
      EXPECT_EQ(lines[i].rows, 1) << "line " << i << " of " << lines[i].width << " pixels was broken";
    } else {
      EXPECT_GT(lines[i].rows, 1) << "line " << i;
    }
    rows += lines[i].rows;
  }
  // The label must be tall enough for every row counted, so no wrapped text is cut off.
  EXPECT_GE(labelHeight, rows * rowHeight);
  // Even a line wider than the screen must not make the box wider than the screen.
  EXPECT_LE(box.width(), screen.width());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, QtMessageBoxTextTest,
    ::testing::Values(
        QtBoxTextCase{"ShortLines", "Printer Error.\nPlease remove an error.\nAnd please try again."},
        QtBoxTextCase{"ALineOverHalfTheScreen",
                      "Printer is not connected.\nPlease check a cable connection, and turn the printer OFF and then "
                      "ON.\nAnd please try again."},
        QtBoxTextCase{"TrailingSpaces",
                      "Failed! Time out Error!   \nPlease turn the printer OFF and then ON, and download again."},
        QtBoxTextCase{"ALongLine",
                      "Updating adjustment values.\nDo not power off the printer.\nAfter the printer's power indicator "
                      "turns green, \"PRINT\" again  and make sure it looks like a \"good\" image."},
        QtBoxTextCase{"ALineWiderThanTheScreen",
                      "One line of many words, each of them short, that goes on and on and on and on past what any "
                      "screen could show in one row, and on and on again, and then on some more, for as long as it "
                      "takes to be wider than the widest screen this test may meet, and on."}),
    [](const ::testing::TestParamInfo<QtBoxTextCase>& info) { return info.param.name; });

TEST_F(QtBackendTest, AMessageBoxWhoseOwnerIsDestroyedGoesWithItAndAnswersCancel) {
  QtTestDialog dialog(ui);
  ASSERT_TRUE(dialog.Create(nullptr));
  QPointer<QMessageBox> opened;
  QTimer::singleShot(50, [&] {
    opened = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The owner is destroyed while its box is still open.
    dialog.DestroyWindow();
  });
  EXPECT_EQ(dialog.MessageBox("Question", "Error", MB_OKCANCEL), IDCANCEL);
  EXPECT_FALSE(dialog.IsWindowOpen());
  // Flushing deferred deletes makes the check hold whether the box went at once or later.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(opened.isNull());
}

TEST_F(QtBackendTest, MinimisingAndRestoringPaintTheWindow) {
  QtTestDialog dialog(ui);
  int paints = 0;
  std::vector<bool> iconic;
  dialog.map = {OnMessage(Message::kPaint, [&](int32_t) {
    ++paints;
    iconic.push_back(dialog.IsIconic());
  })};
  ASSERT_TRUE(dialog.Create(nullptr));
  QWidget* widget = dialog.qtWindow()->widget();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
  // Paints from the first showing are drained first, so the counts below see only the ones the
  // state changes cause.
  QCoreApplication::processEvents();
  int before = paints;
  widget->setWindowState(Qt::WindowMinimized);
  EXPECT_TRUE(QTest::qWaitFor([&] { return paints > before; }, 2000));
  EXPECT_TRUE(dialog.IsIconic());
  before = paints;
  widget->setWindowState(Qt::WindowNoState);
  EXPECT_TRUE(QTest::qWaitFor([&] { return paints > before; }, 2000));
  EXPECT_FALSE(dialog.IsIconic());
}

TEST_F(QtBackendTest, AModalWindowEndsWithTheResultOfItsDialog) {
  QtTestDialog dialog(ui);
  dialog.closesOnOk = true;
  EndWhenStuck(dialog);
  // Return reaches OnOK, which ends the dialog with IDOK because closesOnOk is set.
  QTimer::singleShot(0, [&] { QTest::keyClick(dialog.qtWindow()->widget(), Qt::Key_Return); });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(dialog.IsWindowOpen());
}

TEST_F(QtBackendTest, AScreenshotIsTheWindowsSizeAndShowsItsPaintedIcon) {
  QtTestDialog dialog(ui);
  dialog.map = {OnMessage(Message::kPaint, [&](int32_t) {
    // The handler erases the background and draws the 16 by 16 icon at (4,6), so (12,14) lies
    // inside it.
    dialog.window()->EraseBackground();
    dialog.window()->DrawIcon(4, 6, resources.LoadIcon(kQtIcon));
  })};
  ASSERT_TRUE(dialog.Create(nullptr));
  QtWindow* window = dialog.qtWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  std::string path = QDir(folder.path()).filePath("window.png").toStdString();

  ASSERT_TRUE(backend.GrabWindow(*window, path));
  QImage picture(QString::fromStdString(path));
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.width(), dialog.ClientWidth());
  EXPECT_EQ(picture.height(), dialog.ClientHeight());
  std::map<QRgb, int> colours;
  // Every other pixel is sampled. More than two colours shows that something besides the
  // background and a single colour was painted.
  for (int y = 0; y < picture.height(); y += 2) {
    for (int x = 0; x < picture.width(); x += 2) ++colours[picture.pixel(x, y)];
  }
  EXPECT_GT(colours.size(), 2u);
  EXPECT_EQ(picture.pixel(4 + 8, 6 + 8), kQtIconColour);
  // The icon control shows the icon too.
  QRect iconPlace = window->ToPixels({120, 10, 20, 20});
  // The icon control's pixmap sits at its top left, so four pixels in from the converted rect lie
  // inside the 16 by 16 icon.
  EXPECT_EQ(picture.pixel(iconPlace.x() + 4, iconPlace.y() + 4), kQtIconColour);

  EXPECT_TRUE(dialog.DestroyWindow());
  EXPECT_FALSE(dialog.IsWindowOpen());
}

TEST_F(QtBackendTest, AWindowDestroyedByItsOwnClickGoesSafely) {
  QtTestDialog dialog(ui);
  // The click is delivered under a DeliveryScope, so destroying the window here only schedules the
  // widget's deletion.
  dialog.map = {OnCommand(kQtButton, [&] { dialog.DestroyWindow(); })};
  ASSERT_TRUE(dialog.Create(nullptr));
  QPointer<QWidget> widget = dialog.qtWindow()->widget();
  QTest::mouseClick(dialog.qtWindow()->Control(kQtButton), Qt::LeftButton);
  EXPECT_FALSE(dialog.IsWindowOpen());
  // The widget survives its own click and goes only when the deferred delete is flushed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(widget.isNull());
}

TEST_F(QtBackendTest, AnOwnedWindowOutlivesItsOwnersWindow) {
  QtTestDialog owner(ui);
  QtTestDialog owned(ui, kQtDefaultTemplate);
  ASSERT_TRUE(owner.Create(nullptr));
  ASSERT_TRUE(owned.Create(&owner));
  // The owner's widget is the owned widget's Qt parent.
  EXPECT_EQ(owned.qtWindow()->widget()->parentWidget(), owner.qtWindow()->widget());
  EXPECT_TRUE(owner.DestroyWindow());
  // Destroying the owner unparents the owned dialog's widget instead of deleting it with the
  // owner.
  ASSERT_NE(owned.qtWindow()->widget(), nullptr);
  owned.SetDlgItemText(kQtButton, "Still here");
  EXPECT_EQ(owned.GetDlgItemText(kQtButton), "Still here");
  EXPECT_TRUE(owned.DestroyWindow());
}

}  // namespace
}  // namespace qx::tool::ui
