// The dialog framework's own behaviour, driven through the scripted back end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tool/ui/scripted/ui_test_dialogs.h"

namespace qx::tool::ui::testing {
namespace {

using ::testing::ElementsAre;

using DialogModalTest = UiTest;

// DoModal must run the data exchange before the init handler, keep the window hidden during init,
// show it once the loop takes its first step, and send the destroy message while the backend still
// lists the window. The log order "exchange", "init", "destroy" and the three flags check each of
// these.
TEST_F(DialogModalTest, ExchangesDataAndInitialisesBeforeShowingAndDestroysAfterTheDestroyMessage) {
  UiPanelDialog dialog(ui);
  // This starts true, so the test passes only if the window really reads as hidden when init runs.
  bool shownAtInit = true;
  bool openAtDestroy = false;
  dialog.onInit = [&] { shownAtInit = backend.FindWindow(kPanelTemplate)->visible(); };
  // A map holding only a destroy row still lets EndDialog close the window. The row records
  // whether the window still exists when the destroy message arrives.
  dialog.map = {OnMessage(Message::kDestroy, [&](int32_t) {
    dialog.log.push_back("destroy");
    openAtDestroy = backend.FindWindow(kPanelTemplate) != nullptr;
  })};
  bool shownInLoop = false;
  // Queued steps run from inside whichever modal loop is running. This one runs after the window
  // is shown and ends the loop with 42, which DoModal returns.
  backend.Then([&] {
    shownInLoop = backend.FindWindow(kPanelTemplate)->visible();
    dialog.EndDialog(42);
  });

  EXPECT_EQ(dialog.DoModal(), 42);
  EXPECT_THAT(dialog.log, ElementsAre("exchange", "init", "destroy"));
  EXPECT_FALSE(shownAtInit);
  EXPECT_TRUE(shownInLoop);
  EXPECT_TRUE(openAtDestroy);
  EXPECT_FALSE(dialog.IsWindowOpen());
  EXPECT_EQ(backend.FindWindow(kPanelTemplate), nullptr);
  // An empty list means the loop ended through EndDialog and did not run out of scripted steps.
  EXPECT_TRUE(backend.stalledModalLoops().empty());
}

// EndDialog during init makes DoModal return at once, so the loop never starts and the queued
// empty step is never taken: pendingStepCount stays 1.
TEST_F(DialogModalTest, EndingInInitialisationAnswersWithoutRunningTheLoop) {
  UiPanelDialog dialog(ui);
  dialog.onInit = [&] { dialog.EndDialog(7); };
  backend.Then([] {});

  EXPECT_EQ(dialog.DoModal(), 7);
  EXPECT_EQ(backend.pendingStepCount(), 1u);
  EXPECT_FALSE(dialog.IsWindowOpen());
}

// The resources have no template 999, so DoModal gives -1 and Create gives false before any
// exchange or init is logged.
TEST_F(DialogModalTest, AWindowThatCannotBeMadeAnswersMinusOne) {
  UiPanelDialog missing(ui, 999);
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_FALSE(missing.Create(nullptr));
  EXPECT_TRUE(missing.log.empty());
}

// The click opens an inner modal loop that finds no more steps. Both loops stall and each answers
// -1, and every window is still destroyed.
TEST_F(DialogModalTest, AModalLoopOutOfStepsAnswersMinusOneAndIsRecorded) {
  UiPanelDialog outer(ui);
  UiPanelDialog inner(ui, kInnerTemplate);
  int32_t innerResult = 0;
  outer.map = {OnCommand(kGoButton, [&] { innerResult = inner.DoModal(&outer); })};
  backend.Then([&] { backend.Click(backend.FindWindow(kPanelTemplate), kGoButton); });

  EXPECT_EQ(outer.DoModal(), -1);
  EXPECT_EQ(innerResult, -1);
  // The inner loop gives up first and returns into the outer loop, which then runs dry as well, so
  // the inner template is recorded first.
  EXPECT_THAT(backend.stalledModalLoops(), ElementsAre(kInnerTemplate, kPanelTemplate));
  EXPECT_TRUE(backend.OpenWindows().empty());
}

// The second step runs inside the inner DoModal started by the first step's click. The third step
// runs back in the outer loop after the inner one returns, and it ends that loop with 5.
TEST_F(DialogModalTest, AModalDialogInsideAnotherDisablesItsOwnerAndTakesTheStepsUntilItEnds) {
  UiPanelDialog outer(ui);
  UiPanelDialog inner(ui, kInnerTemplate);
  std::vector<std::string> steps;
  int32_t innerResult = 0;
  outer.map = {OnCommand(kGoButton, [&] {
    steps.push_back("go");
    innerResult = inner.DoModal(&outer);
  })};
  ScriptedWindow* outerWindow = nullptr;
  backend.Then([&] {
    outerWindow = backend.FindWindow(kPanelTemplate);
    EXPECT_TRUE(backend.Click(outerWindow, kGoButton));
  });
  backend.Then([&] {
    ScriptedWindow* innerWindow = backend.FindWindow(kInnerTemplate);
    ASSERT_NE(innerWindow, nullptr);
    EXPECT_EQ(innerWindow->owner(), outerWindow);
    EXPECT_FALSE(outerWindow->IsWindowEnabled());
    // The owner takes no input while its modal window runs.
    EXPECT_FALSE(backend.Click(outerWindow, kGoButton));
    EXPECT_FALSE(backend.PressEscape(outerWindow));
    // The inner window still takes input, and this OK click ends its loop with IDOK through the
    // default OK handler, which logs "ok".
    EXPECT_TRUE(backend.Click(innerWindow, IDOK));
  });
  // By this step the inner window is gone and its owner is enabled again, so re-enabling happens
  // when the inner loop ends.
  backend.Then([&] {
    EXPECT_EQ(backend.FindWindow(kInnerTemplate), nullptr);
    EXPECT_TRUE(outerWindow->IsWindowEnabled());
    outer.EndDialog(5);
  });

  EXPECT_EQ(outer.DoModal(), 5);
  EXPECT_EQ(innerResult, IDOK);
  EXPECT_THAT(steps, ElementsAre("go"));
  EXPECT_THAT(inner.log, ElementsAre("exchange", "init", "ok"));
  // Zero pending steps shows that all three steps were taken across the two loops.
  EXPECT_EQ(backend.pendingStepCount(), 0u);
  EXPECT_TRUE(backend.stalledModalLoops().empty());
}

// With no owner passed, DoModal uses app.m_pMainWnd. The box's window is owned by the main
// dialog's window, which is disabled during the loop and enabled again afterwards.
TEST_F(DialogModalTest, AModalDialogWithoutOwnerBelongsToTheMainWindow) {
  UiPanelDialog mainDialog(ui);
  ASSERT_TRUE(mainDialog.Create(nullptr));
  app.m_pMainWnd = &mainDialog;
  UiPanelDialog box(ui, kInnerTemplate);
  backend.Then([&] {
    EXPECT_EQ(backend.FindWindow(kInnerTemplate)->owner(), backend.FindWindow(kPanelTemplate));
    EXPECT_FALSE(mainDialog.IsWindowEnabled());
    box.EndDialog(IDOK);
  });
  EXPECT_EQ(box.DoModal(), IDOK);
  EXPECT_TRUE(mainDialog.IsWindowEnabled());
}

// The owner's window is destroyed in the middle of the loop. DoModal still answers IDOK, does not
// reopen the owner, and leaves no window open.
TEST_F(DialogModalTest, AnOwnerWhoseWindowWentDuringTheModalLoopIsLeftAlone) {
  UiPanelDialog owner(ui);
  ASSERT_TRUE(owner.Create(nullptr));
  UiPanelDialog box(ui, kInnerTemplate);
  backend.Then([&] {
    EXPECT_TRUE(owner.DestroyWindow());
    box.EndDialog(IDOK);
  });
  EXPECT_EQ(box.DoModal(&owner), IDOK);
  EXPECT_FALSE(owner.IsWindowOpen());
  EXPECT_TRUE(backend.OpenWindows().empty());
}

// What a dialog does with the input no row of its map takes.
struct DefaultInputCase {
  // The instantiation's name generator uses this as the test-name suffix, so it must be unique and
  // a valid identifier.
  const char* name;
  // Performs one input on the panel window and returns whether the backend accepted it.
  std::function<bool(ScriptedBackend&, ScriptedWindow*)> input;
  int32_t result;
  // The entry the default handler adds to the log after "exchange" and "init".
  const char* handler;
};

class DialogDefaultInputTest : public UiTest, public ::testing::WithParamInterface<DefaultInputCase> {};

// The map is empty, so every input falls to the defaults. Enter and the OK button reach the OK
// handler and end with IDOK; Esc, the Cancel button and the close box reach the cancel handler and
// end with IDCANCEL.
TEST_P(DialogDefaultInputTest, EndsTheDialogThroughItsOkOrCancelHandler) {
  UiPanelDialog dialog(ui);
  backend.Then([&] { EXPECT_TRUE(GetParam().input(backend, backend.FindWindow(kPanelTemplate))); });
  EXPECT_EQ(dialog.DoModal(), GetParam().result);
  EXPECT_THAT(dialog.log, ElementsAre("exchange", "init", GetParam().handler));
}

// Each case's name becomes the suffix of its test, for example
// "Inputs/DialogDefaultInputTest.EndsTheDialogThroughItsOkOrCancelHandler/Enter".
INSTANTIATE_TEST_SUITE_P(
    Inputs, DialogDefaultInputTest,
    ::testing::Values(
        DefaultInputCase{"Enter", [](ScriptedBackend& b, ScriptedWindow* w) { return b.PressEnter(w); }, IDOK, "ok"},
        DefaultInputCase{"OkButton", [](ScriptedBackend& b, ScriptedWindow* w) { return b.Click(w, IDOK); }, IDOK,
                         "ok"},
        DefaultInputCase{"Escape", [](ScriptedBackend& b, ScriptedWindow* w) { return b.PressEscape(w); }, IDCANCEL,
                         "cancel"},
        DefaultInputCase{"CancelButton", [](ScriptedBackend& b, ScriptedWindow* w) { return b.Click(w, IDCANCEL); },
                         IDCANCEL, "cancel"},
        DefaultInputCase{"CloseBox", [](ScriptedBackend& b, ScriptedWindow* w) { return b.SysCommand(w, SC_CLOSE); },
                         IDCANCEL, "cancel"}),
    [](const ::testing::TestParamInfo<DefaultInputCase>& info) { return info.param.name; });

using DialogMessageMapTest = UiTest;

// Rows are searched in order, and the range row covers kLabelFirst through kLabelFirst + 2
// inclusive. The later row for kLabelFirst + 1 therefore never runs, so no -1 appears. No row
// matches kLabelOutside: its click is still accepted but adds nothing.
TEST_F(DialogMessageMapTest, ARangeTakesEachIdOfItAndTheFirstRowThatMatchesWins) {
  UiPanelDialog dialog(ui);
  std::vector<int32_t> taken;
  dialog.map = {OnCommandRange(kLabelFirst, kLabelFirst + 2, [&](int32_t id) { taken.push_back(id); }),
                OnCommand(kLabelFirst + 1, [&] { taken.push_back(-1); }),
                OnCommand(kGoButton, [&] { taken.push_back(kGoButton); })};
  ASSERT_TRUE(dialog.Create(nullptr));
  ScriptedWindow* window = backend.FindWindow(kPanelTemplate);
  for (int32_t id : {kLabelFirst, kLabelFirst + 1, kLabelFirst + 2, kLabelOutside, kGoButton}) {
    EXPECT_TRUE(backend.Click(window, id)) << id;
  }
  EXPECT_THAT(taken, ElementsAre(kLabelFirst, kLabelFirst + 1, kLabelFirst + 2, kGoButton));
  EXPECT_THAT(dialog.log, ElementsAre("exchange", "init"));
}

// A command no row takes goes on to the application. ID_HELP raises helpCount and kGoButton has no
// effect there; Dispatch answers 0 for both.
TEST_F(DialogMessageMapTest, CommandsNoDialogTakesGoToTheProgramWhichShowsItsHelp) {
  UiPanelDialog dialog(ui);
  ASSERT_TRUE(dialog.Create(nullptr));
  EXPECT_EQ(dialog.Dispatch(Message::kCommand, CWinApp::ID_HELP), 0);
  EXPECT_EQ(dialog.Dispatch(Message::kCommand, kGoButton), 0);
  EXPECT_EQ(app.helpCount, 1);
  EXPECT_THAT(dialog.log, ElementsAre("exchange", "init"));

  // A row for the help command takes it from the program.
  dialog.map = {OnCommand(CWinApp::ID_HELP, [&] { dialog.log.push_back("help row"); })};
  // Once a row takes ID_HELP, the application is not reached and helpCount stays at 1.
  dialog.Dispatch(Message::kCommand, CWinApp::ID_HELP);
  EXPECT_EQ(app.helpCount, 1);
  EXPECT_EQ(dialog.log.back(), "help row");
}

// SC_CLOSE is dispatched as an IDCANCEL command, so a row for IDCANCEL replaces the default cancel
// handler. No "cancel" is logged and the window stays open for the second close below.
TEST_F(DialogMessageMapTest, TheCloseBoxIsACancelCommandThatARowCanTake) {
  UiPanelDialog dialog(ui);
  std::vector<int32_t> sysCommands;
  dialog.map = {OnCommand(IDCANCEL, [&] { dialog.log.push_back("cancel row"); })};
  ASSERT_TRUE(dialog.Create(nullptr));
  EXPECT_TRUE(backend.SysCommand(backend.FindWindow(kPanelTemplate), SC_CLOSE));
  EXPECT_THAT(dialog.log, ElementsAre("exchange", "init", "cancel row"));

  // A row for system commands takes the close box too, and nothing cancels.
  dialog.map = {OnMessage(Message::kSysCommand, [&](int32_t id) { sysCommands.push_back(id); })};
  // With a kSysCommand row, the close box never becomes IDCANCEL: the row sees SC_CLOSE and the
  // log keeps its three entries.
  EXPECT_TRUE(backend.SysCommand(backend.FindWindow(kPanelTemplate), SC_CLOSE));
  EXPECT_THAT(sysCommands, ElementsAre(SC_CLOSE));
  EXPECT_EQ(dialog.log.size(), 3u);
}

// With no row, kQueryDragIcon answers 0. An OnMessageResult row's return value becomes Dispatch's
// answer, and this works even before Create.
TEST_F(DialogMessageMapTest, TheDragIconIsNoneWithoutARowAndTheRowsAnswerOtherwise) {
  UiPanelDialog dialog(ui);
  EXPECT_EQ(dialog.Dispatch(Message::kQueryDragIcon), 0);
  dialog.map = {OnMessageResult(Message::kQueryDragIcon, [](int32_t) { return kPanelIcon; })};
  EXPECT_EQ(dialog.Dispatch(Message::kQueryDragIcon), kPanelIcon);
}

using DialogControlsTest = UiTest;

// The range row checks the radio button ten above the clicked label, within ids 210 to 212, as the
// click on kLabelFirst + 1 below expects.
TEST_F(DialogControlsTest, RadioButtonsCheckThemselvesWithinTheirGroupOnly) {
  UiPanelDialog dialog(ui);
  dialog.map = {
      OnCommandRange(kLabelFirst, kLabelFirst + 2, [&](int32_t id) { dialog.CheckRadioButton(210, 212, id + 10); })};
  ASSERT_TRUE(dialog.Create(nullptr));
  ScriptedWindow* window = backend.FindWindow(kPanelTemplate);
  // 0 means no button in the range is checked.
  EXPECT_EQ(dialog.GetCheckedRadioButton(kRadioFirst, kRadioFirst + 2), 0);
  dialog.CheckRadioButton(kRadioOther, kRadioOther + 1, kRadioOther + 1);
  dialog.CheckRadioButton(kRadioFirst, kRadioFirst + 2, kRadioFirst);

  // A clicked radio button checks itself and clears the rest of its own group only, so kRadioOther
  // + 1 in the other group stays checked.
  EXPECT_TRUE(backend.Click(window, kRadioFirst + 2));
  EXPECT_EQ(dialog.GetCheckedRadioButton(kRadioFirst, kRadioFirst + 2), kRadioFirst + 2);
  EXPECT_FALSE(window->GetCheck(kRadioFirst));
  EXPECT_EQ(dialog.GetCheckedRadioButton(kRadioOther, kRadioOther + 1), kRadioOther + 1);

  EXPECT_TRUE(backend.Click(window, kRadioOther));
  EXPECT_EQ(dialog.GetCheckedRadioButton(kRadioOther, kRadioOther + 1), kRadioOther);
  EXPECT_EQ(dialog.GetCheckedRadioButton(kRadioFirst, kRadioFirst + 2), kRadioFirst + 2);

  // A label checks the button of its number.
  EXPECT_TRUE(backend.Click(window, kLabelFirst + 1));
  EXPECT_EQ(dialog.GetCheckedRadioButton(kRadioFirst, kRadioFirst + 2), kRadioFirst + 1);
  EXPECT_FALSE(window->GetCheck(kRadioFirst + 2));

  // Over a range of both groups one button stays checked.
  dialog.CheckRadioButton(kRadioFirst, kRadioOther + 1, kRadioFirst);
  // CheckRadioButton over a span crossing both groups clears every button in the span except the
  // chosen one. Exactly one of 210–212 and 220–221 stays checked, and the other group reads 0.
  int checkedCount = 0;
  for (int32_t id : {210, 211, 212, 220, 221}) checkedCount += window->GetCheck(id) ? 1 : 0;
  EXPECT_EQ(checkedCount, 1);
  EXPECT_EQ(dialog.GetCheckedRadioButton(kRadioOther, kRadioOther + 1), 0);
}

// Setting kPlainLabel's text changes it, but the set on IDC_STATIC reaches no control. The first
// control keeps its template text "Pick one".
TEST_F(DialogControlsTest, TextsStatesAndFocusReadBackAndUnnamedControlsStayAsMade) {
  UiPanelDialog dialog(ui);
  ASSERT_TRUE(dialog.Create(nullptr));
  ScriptedWindow* window = backend.FindWindow(kPanelTemplate);
  EXPECT_EQ(dialog.GetWindowText(), "Panel");
  EXPECT_EQ(dialog.GetDlgItemText(kLabelFirst), "[1]");
  EXPECT_FALSE(dialog.IsDlgItemVisible(kBar));
  EXPECT_TRUE(dialog.IsDlgItemVisible(kGoButton));

  dialog.SetDlgItemText(kPlainLabel, "now");
  dialog.SetDlgItemText(IDC_STATIC, "none");
  dialog.SetWindowText("Renamed");
  dialog.EnableDlgItem(kGoButton, false);
  dialog.ShowDlgItem(kBar, true);
  dialog.GotoDlgCtrl(IDCANCEL);
  EXPECT_EQ(dialog.GetDlgItemText(kPlainLabel), "now");
  EXPECT_EQ(window->controls()[0].text, "Pick one");
  EXPECT_EQ(window->GetCaption(), "Renamed");
  EXPECT_FALSE(dialog.IsDlgItemEnabled(kGoButton));
  EXPECT_TRUE(dialog.IsDlgItemVisible(kBar));
  EXPECT_EQ(dialog.GetFocusDlgItem(), IDCANCEL);
  // An id the template lacks reads as empty, disabled and hidden.
  EXPECT_EQ(dialog.GetDlgItemText(999), "");
  EXPECT_FALSE(dialog.IsDlgItemEnabled(999));
  EXPECT_FALSE(dialog.IsDlgItemVisible(999));

  // EnableWindow answers whether the window was disabled before: false when disabling an enabled
  // window, true when enabling a disabled one.
  EXPECT_FALSE(dialog.EnableWindow(false));
  EXPECT_TRUE(dialog.EnableWindow(true));
  EXPECT_TRUE(dialog.IsWindowEnabled());
}

TEST_F(DialogControlsTest, AProgressBarBoundByTheExchangeShowsItsRangeAndClampedPosition) {
  UiPanelDialog dialog(ui);
  dialog.bindBar = true;
  EXPECT_FALSE(dialog.bar.IsBound());
  dialog.bar.SetRange(0, 50);
  dialog.bar.SetPos(20);
  ASSERT_TRUE(dialog.Create(nullptr));
  EXPECT_TRUE(dialog.bar.IsBound());
  const ScriptedControl* bar = backend.FindWindow(kPanelTemplate)->Control(kBar);
  EXPECT_EQ(bar->upper, 50);
  EXPECT_EQ(bar->position, 20);

  dialog.bar.SetPos(80);
  EXPECT_EQ(dialog.bar.GetPos(), 50);
  EXPECT_EQ(bar->position, 50);
  dialog.bar.SetRange(10, 30);
  EXPECT_EQ(bar->lower, 10);
  EXPECT_EQ(bar->position, 30);
  dialog.bar.SetPos(-5);
  EXPECT_EQ(bar->position, 10);
}

using DialogModelessTest = UiTest;

// Create shows the window without running a loop, so the queued empty step stays pending. With no
// owner passed, the window belongs to the main window.
TEST_F(DialogModelessTest, CreateShowsWithoutALoopAndDestroyingTwiceIsHarmless) {
  UiPanelDialog mainDialog(ui);
  app.m_pMainWnd = &mainDialog;
  ASSERT_TRUE(mainDialog.Create(nullptr));
  UiPanelDialog progress(ui, kInnerTemplate);
  int destroyCount = 0;
  progress.map = {OnMessage(Message::kDestroy, [&](int32_t) { ++destroyCount; })};
  backend.Then([] {});

  ASSERT_TRUE(progress.Create(nullptr));
  ScriptedWindow* window = backend.FindWindow(kInnerTemplate);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->visible());
  EXPECT_EQ(window->owner(), backend.FindWindow(kPanelTemplate));
  EXPECT_EQ(backend.pendingStepCount(), 1u);
  // A second window of one dialog is never made.
  EXPECT_FALSE(progress.Create(nullptr));

  // A progress window keeps its owner from input while it is open.
  EXPECT_FALSE(mainDialog.EnableWindow(false));
  EXPECT_FALSE(backend.Click(backend.FindWindow(kPanelTemplate), kGoButton));
  EXPECT_TRUE(progress.DestroyWindow());
  // The second call finds no window and answers false, and the destroy row has run only once.
  EXPECT_FALSE(progress.DestroyWindow());
  EXPECT_TRUE(mainDialog.EnableWindow(true));
  EXPECT_EQ(destroyCount, 1);
  EXPECT_EQ(backend.FindWindow(kInnerTemplate), nullptr);
  EXPECT_TRUE(backend.Click(backend.FindWindow(kPanelTemplate), kGoButton));
  // EndDialog is for modal windows only.
  mainDialog.EndDialog(3);
  // With no modal loop running, EndDialog leaves the window open.
  EXPECT_TRUE(mainDialog.IsWindowOpen());
}

// Calling DestroyWindow from a command handler ends the dialog's own loop. DoModal answers -1
// without stalling, and the destroy row runs once.
TEST_F(DialogModelessTest, DestroyingAModalWindowFromItsOwnHandlerEndsItsLoopFirst) {
  UiPanelDialog dialog(ui);
  int destroyCount = 0;
  dialog.map = {OnCommand(kGoButton, [&] { EXPECT_TRUE(dialog.DestroyWindow()); }),
                OnMessage(Message::kDestroy, [&](int32_t) { ++destroyCount; })};
  backend.Then([&] { backend.Click(backend.FindWindow(kPanelTemplate), kGoButton); });
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(destroyCount, 1);
  EXPECT_TRUE(backend.stalledModalLoops().empty());
}

using DialogMessageBoxTest = UiTest;

// Two answers are queued for three boxes. The first box takes IDCANCEL, the OK-only box answers
// IDOK, and the box opened without an owner answers IDOK.
TEST_F(DialogMessageBoxTest, ADialogsBoxIsOwnedByItAndAnswersComeFromTheQueue) {
  UiPanelDialog dialog(ui);
  ASSERT_TRUE(dialog.Create(nullptr));
  backend.AnswerMessageBoxes({IDCANCEL, IDCANCEL});

  EXPECT_EQ(dialog.MessageBox("Question", "Error", MB_OKCANCEL | MB_ICONWARNING), IDCANCEL);
  EXPECT_EQ(dialog.MessageBox("Done", "Update", MB_OK), IDOK);  // an OK-only box answers OK
  EXPECT_EQ(backend.MessageBox(nullptr, "Alone", "Error", MB_OKCANCEL), IDOK);

  const auto& boxes = backend.messageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].ownerTemplateId, kPanelTemplate);
  EXPECT_EQ(boxes[0].text, "Question");
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].type, MB_OKCANCEL | MB_ICONWARNING);
  EXPECT_EQ(boxes[1].ownerTemplateId, kPanelTemplate);
  EXPECT_EQ(boxes[1].answer, IDOK);
  // An owner template id of 0 records a box opened with no owner window.
  EXPECT_EQ(boxes[2].ownerTemplateId, 0);
}

}  // namespace
}  // namespace qx::tool::ui::testing
