// The scripted back end as tests rely on it: input reaches only what could take it, input made while
// the thread is busy waits for the pump, and painting, menus and icons are recorded.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tool/ui/scripted/ui_test_dialogs.h"

namespace qx::tool::ui::testing {
namespace {

using ::testing::ElementsAre;

// A panel that logs the commands its map takes.
class ScriptedInputTest : public UiTest {
 protected:
  // The map records every command id from 1 to 1000. The panel is made without an owner and found
  // again through its template id.
  void SetUp() override {
    dialog.map = {OnCommandRange(1, 1000, [this](int32_t id) { commands.push_back(id); })};
    ASSERT_TRUE(dialog.Create(nullptr));
    window = backend.FindWindow(kPanelTemplate);
  }
  UiPanelDialog dialog{ui};
  ScriptedWindow* window = nullptr;
  std::vector<int32_t> commands;
};

// The name becomes the test name, and prepare changes the dialog before the click.
struct DroppedClickCase {
  const char* name;
  std::function<void(CDialog&)> prepare;
  int32_t id;
};

class ScriptedDroppedClickTest : public ScriptedInputTest, public ::testing::WithParamInterface<DroppedClickCase> {};

// A refused click must report false and reach no handler.
TEST_P(ScriptedDroppedClickTest, SendsNothing) {
  GetParam().prepare(dialog);
  EXPECT_FALSE(backend.Click(window, GetParam().id));
  EXPECT_TRUE(commands.empty());
}

// Each case reaches a different refusal in Click: a disabled control, a hidden control, a disabled
// window, a label without kStyleNotify, a kind that takes no click even when shown, and an id the
// window lacks.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedDroppedClickTest,
    ::testing::Values(
        DroppedClickCase{"DisabledButton", [](CDialog& d) { d.EnableDlgItem(kGoButton, false); }, kGoButton},
        DroppedClickCase{"HiddenButton", [](CDialog& d) { d.ShowDlgItem(kGoButton, false); }, kGoButton},
        DroppedClickCase{"DisabledWindow", [](CDialog& d) { d.EnableWindow(false); }, kGoButton},
        DroppedClickCase{"DisabledLabel", [](CDialog& d) { d.EnableDlgItem(kLabelFirst, false); }, kLabelFirst},
        DroppedClickCase{"DisabledRadio", [](CDialog& d) { d.EnableDlgItem(kRadioFirst, false); }, kRadioFirst},
        DroppedClickCase{"LabelThatDoesNotNotify", [](CDialog&) {}, kPlainLabel},
        DroppedClickCase{"ProgressBar", [](CDialog& d) { d.ShowDlgItem(kBar, true); }, kBar},
        DroppedClickCase{"NoSuchControl", [](CDialog&) {}, 999}),
    [](const ::testing::TestParamInfo<DroppedClickCase>& info) { return info.param.name; });

TEST_F(ScriptedInputTest, ADisabledRadioButtonKeepsItsGroupAsItWas) {
  dialog.CheckRadioButton(kRadioFirst, kRadioFirst + 2, kRadioFirst);
  // A disabled middle button is refused, so the group keeps the first checked.
  dialog.EnableDlgItem(kRadioFirst + 1, false);
  EXPECT_FALSE(backend.Click(window, kRadioFirst + 1));
  EXPECT_EQ(dialog.GetCheckedRadioButton(kRadioFirst, kRadioFirst + 2), kRadioFirst);
  // Clicking the checked one sends its id again.
  EXPECT_TRUE(backend.Click(window, kRadioFirst));
  EXPECT_THAT(commands, ElementsAre(kRadioFirst));
}

TEST_F(ScriptedInputTest, EnterSendsTheFocusedOrDefaultButtonWhileItIsEnabledAndEscapeWhileCancelIs) {
  // The inner window's map holds only kGoButton, so its log shows what each Enter reached.
  UiPanelDialog inner(ui, kInnerTemplate);
  inner.map = {OnCommand(kGoButton, [&] { inner.log.push_back("go"); })};
  ASSERT_TRUE(inner.Create(nullptr));
  ScriptedWindow* innerWindow = backend.FindWindow(kInnerTemplate);
  EXPECT_TRUE(backend.PressEnter(innerWindow));  // the focus is on OK, the first button
  inner.GotoDlgCtrl(kGoButton);
  EXPECT_TRUE(backend.PressEnter(innerWindow));
  inner.EnableDlgItem(kGoButton, false);
  // With the button Enter would send now disabled, the key is refused and the log gains nothing.
  EXPECT_FALSE(backend.PressEnter(innerWindow));
  EXPECT_THAT(inner.log, ElementsAre("exchange", "init", "ok", "go"));

  // Escape is refused only while Cancel is disabled. Enter on the panel then sends IDOK, giving
  // the two commands in that order.
  dialog.EnableDlgItem(IDCANCEL, false);
  EXPECT_FALSE(backend.PressEscape(window));
  dialog.EnableDlgItem(IDCANCEL, true);
  EXPECT_TRUE(backend.PressEscape(window));
  EXPECT_TRUE(backend.PressEnter(window));
  EXPECT_THAT(commands, ElementsAre(IDCANCEL, IDOK));
}

TEST_F(ScriptedInputTest, AClickMovesTheFocusToItsButton) {
  EXPECT_EQ(window->GetFocusItem(), kRadioFirst);  // the first button, as the window was shown
  // Clicking a push button moves the focus to it.
  EXPECT_TRUE(backend.Click(window, kGoButton));
  EXPECT_EQ(dialog.GetFocusDlgItem(), kGoButton);
}

// A handler that keeps the thread busy while the user clicks its button again.
struct BusyClickCase {
  const char* name;
  bool drainBeforeEnabling;
  // How many times the handler is expected to run.
  int runs;
};

class ScriptedBusyClickTest : public UiTest, public ::testing::WithParamInterface<BusyClickCase> {};

TEST_P(ScriptedBusyClickTest, AClickMadeWhileBusyCountsOnlyWhenItArrivesAtAnEnabledButton) {
  UiPanelDialog dialog(ui);
  int runs = 0;
  dialog.map = {OnCommand(kGoButton, [&] {
    ++runs;
    dialog.EnableDlgItem(kGoButton, false);
    backend.PostClick(backend.FindWindow(kPanelTemplate), kGoButton);
    // In DrainedFirst, the pump delivers the click while Go is disabled, so it is refused: one
    // run, nothing left waiting. In EnabledFirst, the click waits until the later pump finds Go
    // enabled: a second run, whose own posted click then waits.
    if (GetParam().drainBeforeEnabling) backend.PumpPendingEvents();
    dialog.EnableDlgItem(kGoButton, true);
  })};
  ASSERT_TRUE(dialog.Create(nullptr));
  EXPECT_TRUE(backend.Click(backend.FindWindow(kPanelTemplate), kGoButton));
  // What still waits arrives at the next pump, and posts one more click that waits in its turn.
  backend.PumpPendingEvents();
  EXPECT_EQ(runs, GetParam().runs);
  EXPECT_EQ(backend.pendingEventCount(), GetParam().drainBeforeEnabling ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Orders, ScriptedBusyClickTest,
                         ::testing::Values(BusyClickCase{"DrainedFirst", true, 1},
                                           BusyClickCase{"EnabledFirst", false, 2}),
                         [](const ::testing::TestParamInfo<BusyClickCase>& info) { return info.param.name; });

TEST_F(ScriptedInputTest, APostedClickArrivesBeforeTheNextStepOfAModalLoopAndNotWithItsWindowGone) {
  UiPanelDialog inner(ui, kInnerTemplate);
  std::vector<std::string> order;
  inner.map = {OnCommand(kGoButton, [&] { order.push_back("click"); })};
  // In the modal loop, the pump before the second step delivers this click, so "click" comes
  // before "step". The click posted by the second step is never pumped, since EndDialog ends the
  // loop first and it is dropped with the window.
  backend.Then([&] { backend.PostClick(backend.FindWindow(kInnerTemplate), kGoButton); });
  backend.Then([&] {
    order.push_back("step");
    backend.PostClick(backend.FindWindow(kInnerTemplate), kGoButton);
    inner.EndDialog(IDOK);
  });
  EXPECT_EQ(inner.DoModal(&dialog), IDOK);
  EXPECT_THAT(order, ElementsAre("click", "step"));
  // The second click went with its window.
  EXPECT_EQ(backend.pendingEventCount(), 0u);
}

TEST_F(ScriptedInputTest, SystemCommandsAreOnlyThoseOfTheMenuOrTheWindowSystem) {
  std::vector<int32_t> sysCommands;
  dialog.map = {OnMessage(Message::kSysCommand, [&](int32_t id) { sysCommands.push_back(id); })};
  // A separator keeps no text, so "ignored" is not stored.
  EXPECT_TRUE(dialog.AppendSystemMenu(0, "ignored"));
  EXPECT_TRUE(dialog.AppendSystemMenu(16, "&About..."));
  ASSERT_EQ(window->systemMenu().size(), 2u);
  EXPECT_EQ(window->systemMenu()[0].id, 0);
  EXPECT_EQ(window->systemMenu()[0].text, "");
  EXPECT_EQ(window->systemMenu()[1].text, "&About...");

  // 16 is in the menu; 17 is not; 0 matches no entry. SC_MINIMIZE passes as a window-system id; a
  // disabled window refuses everything.
  EXPECT_TRUE(backend.SysCommand(window, 16));
  EXPECT_FALSE(backend.SysCommand(window, 17));
  EXPECT_FALSE(backend.SysCommand(window, 0));
  EXPECT_TRUE(backend.SysCommand(window, SC_MINIMIZE));
  dialog.EnableWindow(false);
  EXPECT_FALSE(backend.SysCommand(window, 16));
  EXPECT_THAT(sysCommands, ElementsAre(16, SC_MINIMIZE));

  // A window without a system menu has none to append to.
  DialogTemplate bare{77, "Bare", 10, 10, 0, {}};
  // HasSystemMenu reads only the template's style, so this window has no system menu.
  auto bareWindow = backend.CreateDialogWindow(bare, nullptr, nullptr);
  EXPECT_FALSE(bareWindow->HasSystemMenu());
}

TEST_F(ScriptedInputTest, MinimisingAndRestoringPaintAndOnlyPaintsDraw) {
  // The handler draws only while the window is minimised, so the paint after Restore records
  // nothing.
  dialog.map = {OnMessage(Message::kPaint, [&](int32_t) {
    if (!dialog.IsIconic()) return;
    dialog.window()->EraseBackground();
    dialog.window()->DrawIcon(3, 4, resources.LoadIcon(kPanelIcon));
  })};
  // The panel template is 120 by 80 units, which is 240 by 160 pixels.
  EXPECT_EQ(dialog.ClientWidth(), 120 * ScriptedBackend::kPixelsPerUnitX);
  EXPECT_EQ(dialog.ClientHeight(), 80 * ScriptedBackend::kPixelsPerUnitY);
  // The panel is not minimised yet, so Restore refuses.
  EXPECT_FALSE(backend.Restore(window));

  EXPECT_TRUE(backend.Minimize(window));
  EXPECT_TRUE(dialog.IsIconic());
  EXPECT_EQ(window->paintCount(), 1);
  EXPECT_TRUE(window->lastPaint().erased);
  ASSERT_EQ(window->lastPaint().icons.size(), 1u);
  EXPECT_EQ(window->lastPaint().icons[0].iconId, kPanelIcon);
  EXPECT_EQ(window->lastPaint().icons[0].x, 3);
  EXPECT_EQ(window->lastPaint().icons[0].y, 4);
  // A minimised window takes no clicks.
  EXPECT_FALSE(backend.Click(window, kGoButton));

  EXPECT_TRUE(backend.Restore(window));
  EXPECT_EQ(window->paintCount(), 2);
  EXPECT_FALSE(window->lastPaint().erased);
  EXPECT_TRUE(window->lastPaint().icons.empty());

  // A draw outside a paint is counted as stray instead of being recorded.
  dialog.window()->DrawIcon(0, 0, resources.LoadIcon(kPanelIcon));
  EXPECT_EQ(window->strayDrawCount(), 1);

  UiPanelDialog inner(ui, kInnerTemplate);  // no minimise box
  ASSERT_TRUE(inner.Create(nullptr));
  EXPECT_FALSE(backend.Minimize(backend.FindWindow(kInnerTemplate)));
}

TEST_F(ScriptedInputTest, IconsOfTheWindowAndOfItsIconControlsAreKept) {
  EXPECT_EQ(window->controls()[1].iconId, kPanelIcon);
  // Setting the big icon leaves the small one at 0 until it is set separately.
  dialog.SetIcon(resources.LoadIcon(kPanelIcon), true);
  EXPECT_EQ(window->bigIconId(), kPanelIcon);
  EXPECT_EQ(window->smallIconId(), 0);
  dialog.SetIcon(resources.LoadIcon(kPanelIcon), false);
  EXPECT_EQ(window->smallIconId(), kPanelIcon);
}

TEST_F(ScriptedInputTest, TheTopmostWindowOfATemplateIsFound) {
  UiPanelDialog second(ui);
  // The second panel is owned by the first and made later, so FindWindow returns it. Destroying it
  // removes it from the list, so the first panel is found again.
  ASSERT_TRUE(second.Create(&dialog));
  EXPECT_EQ(backend.FindWindow(kPanelTemplate), second.window());
  EXPECT_EQ(backend.FindWindow(kPanelTemplate)->owner(), window);
  second.DestroyWindow();
  EXPECT_EQ(backend.FindWindow(kPanelTemplate), window);
  EXPECT_EQ(backend.FindWindow(kInnerTemplate), nullptr);
}

}  // namespace
}  // namespace qx::tool::ui::testing
