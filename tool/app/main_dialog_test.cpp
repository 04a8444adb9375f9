// The main dialog's controls, its choice labels, its system menu and its minimised icon.
#include <gtest/gtest.h>

#include "tool/app/app_test_fixture.h"

namespace qx::testing {
namespace {

namespace ui = tool::ui;

class MainDialogTest : public ToolAppTest {};

TEST_F(MainDialogTest, OpensWithChoiceOneTheAboutEntryAndTheIcon) {
  const int32_t code = RunTool([&](ui::ScriptedWindow& main, tool::CMorlanDlg&) {
    EXPECT_EQ(main.GetCaption(), "QX-R85 print position adjustment tool");
    for (int32_t i = 0; i < tool::kChoiceCount; ++i) {
      // Only the first choice starts checked, and the label at offset i reads its one-based
      // number, "[1]" to "[10]".
      EXPECT_EQ(main.GetCheck(tool::IDC_CHOICE_FIRST + i), i == 0) << i;
      EXPECT_EQ(main.GetItemText(tool::IDC_LABEL_FIRST + i), "[" + std::to_string(i + 1) + "]");
    }
    ASSERT_EQ(main.systemMenu().size(), 2u);
    EXPECT_EQ(main.systemMenu()[0].id, 0);  // the separator
    EXPECT_EQ(main.systemMenu()[1].id, tool::IDM_ABOUTBOX);
    EXPECT_EQ(main.systemMenu()[1].text, "&About...");
    EXPECT_EQ(main.bigIconId(), tool::IDR_MAINFRAME);
    EXPECT_EQ(main.smallIconId(), tool::IDR_MAINFRAME);
    for (int32_t id : {tool::IDC_PRINT, tool::IDC_SET, tool::IDC_EXIT}) EXPECT_TRUE(main.IsItemEnabled(id)) << id;
  });
  // The exit code is 0, and Exit leaves no window open and no modal loop stalled.
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(backend_.OpenWindows().empty());
  EXPECT_TRUE(backend_.stalledModalLoops().empty());
}

TEST_F(MainDialogTest, LabelsOneToFiveStandAboveSixToTenEachUnderItsChoice) {
  const ui::DialogTemplate* dialog = resources_.FindDialog(tool::IDD_MORLAN_DIALOG);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->width, 230);
  EXPECT_EQ(dialog->height, 160);
  for (int32_t i = 0; i < tool::kChoiceCount; ++i) {
    const ui::ControlTemplate* label = dialog->Find(tool::IDC_LABEL_FIRST + i);
    const ui::ControlTemplate* radio = dialog->Find(tool::IDC_CHOICE_FIRST + i);
    ASSERT_TRUE(label && radio);
    EXPECT_EQ(radio->kind, ui::ControlKind::kRadioButton);
    // Only the first radio button starts a group, so the ten act as one group.
    EXPECT_EQ((radio->style & ui::kStyleGroup) != 0, i == 0);
    EXPECT_TRUE(label->style & ui::kStyleNotify);
    EXPECT_LE(radio->rect.y + radio->rect.height, label->rect.y) << i;
    // Doubling both sides compares centres without halving: x 10 with width 20 and x 5 with width
    // 30 both give 40.
    EXPECT_EQ(radio->rect.x * 2 + radio->rect.width, label->rect.x * 2 + label->rect.width) << i;  // one centre
    // For i below 5 this is the label five further on, in the lower row; for higher i it wraps and
    // is not used.
    const ui::ControlTemplate* below = dialog->Find(tool::IDC_LABEL_FIRST + (i + 5) % 10);
    if (i < 5) {
      EXPECT_LT(label->rect.y + label->rect.height, below->rect.y);
      EXPECT_EQ(label->rect.x, below->rect.x);
    }
    if (i % 5 != 0) {
      // Within each row of five, the labels run from left to right.
      EXPECT_GT(label->rect.x, dialog->Find(tool::IDC_LABEL_FIRST + i - 1)->rect.x);
    }
  }
}

TEST_F(MainDialogTest, ANumberLabelChecksItsChoice) {
  RunTool([&](ui::ScriptedWindow& main, tool::CMorlanDlg& dlg) {
    const struct {
      int32_t label, choice;
    } cases[] = {{1009, 1019}, {1003, 1013}, {1012, 1022}, {1004, 1014}};
    for (const auto& c : cases) {
      EXPECT_TRUE(backend_.Click(&main, c.label));
      EXPECT_EQ(dlg.GetCheckedRadioButton(tool::IDC_CHOICE_FIRST, tool::IDC_CHOICE_LAST), c.choice) << c.label;
      for (int32_t id = tool::IDC_CHOICE_FIRST; id <= tool::IDC_CHOICE_LAST; ++id) {
        EXPECT_EQ(main.GetCheck(id), id == c.choice);
      }
    }
    // A choice clicked itself, and the choice then survives a label-less click elsewhere.
    EXPECT_TRUE(backend_.Click(&main, 1016));
    EXPECT_EQ(dlg.GetCheckedRadioButton(tool::IDC_CHOICE_FIRST, tool::IDC_CHOICE_LAST), 1016);
  });
}

TEST_F(MainDialogTest, EnterPressesTheButtonTheFocusIsOnAndLeavesTheToolOpen) {
  // No printer: each press shows its message, and the focus comes back to the button pressed.
  const int32_t code = RunTool([&](ui::ScriptedWindow& main, tool::CMorlanDlg& dlg) {
    for (int32_t id : {tool::IDC_SET, tool::IDC_PRINT}) {
      // Enter goes to the focused button, so the focus is set first.
      dlg.GotoDlgCtrl(id);
      EXPECT_TRUE(backend_.PressEnter(&main)) << id;
      // Each handler gives the focus back to its own button when it ends.
      EXPECT_EQ(dlg.GetFocusDlgItem(), id);
    }
  });
  EXPECT_EQ(code, 0);
  // No step is left over, so the main dialog showed and the body ran.
  EXPECT_EQ(untakenSteps_, 0u);
  // One not-connected message per press, Set's first and then Print's.
  EXPECT_EQ(MessageIds(), (std::vector<int32_t>{tool::kMessageNotConnected, tool::kMessageNotConnected}));
  EXPECT_TRUE(backend_.stalledModalLoops().empty());
}

TEST_F(MainDialogTest, TheSystemMenusAboutEntryOpensTheAboutBoxModally) {
  RunTool([&](ui::ScriptedWindow& main, tool::CMorlanDlg&) {
    bool seen = false;
    // Queued before the system command because the About box runs its own modal loop; this step
    // runs inside that loop and ends it with Enter.
    backend_.Then([&] {
      ui::ScriptedWindow* about = backend_.FindWindow(tool::IDD_ABOUTBOX);
      ASSERT_NE(about, nullptr);
      seen = true;
      EXPECT_EQ(about->owner(), &main);
      EXPECT_FALSE(main.IsWindowEnabled());  // modal for the main dialog
      EXPECT_EQ(about->dialogTemplate().width, 251);
      // Its two texts, each on a line of its own: the name with its version, and the ownership notice.
      std::vector<std::string> texts;
      for (const ui::ScriptedControl& control : about->controls()) {
        if (control.control->kind == ui::ControlKind::kStatic && !control.text.empty()) texts.push_back(control.text);
      }
      ASSERT_EQ(texts.size(), 2u);
      for (const std::string& text : texts) EXPECT_EQ(text.find('\n'), std::string::npos) << text;
      // rfind from position 0 returns 0 only when the text starts with the word.
      EXPECT_EQ(texts[0].rfind("Sarnet", 0), 0u) << texts[0];
      EXPECT_NE(texts[0].find("Version"), std::string::npos) << texts[0];
      EXPECT_EQ(texts[1].rfind("Copyright", 0), 0u) << texts[1];
      EXPECT_TRUE(backend_.PressEnter(about));
    });
    EXPECT_TRUE(backend_.SysCommand(&main, tool::IDM_ABOUTBOX));
    EXPECT_TRUE(seen);
    // Once its modal loop has ended, the About box is gone and the main dialog takes input again.
    EXPECT_EQ(backend_.FindWindow(tool::IDD_ABOUTBOX), nullptr);
    EXPECT_TRUE(main.IsWindowEnabled());
  });
  EXPECT_TRUE(backend_.stalledModalLoops().empty());
}

TEST_F(MainDialogTest, MinimisedItDrawsItsIconInTheMiddle) {
  RunTool([&](ui::ScriptedWindow& main, tool::CMorlanDlg& dlg) {
    ASSERT_TRUE(backend_.Minimize(&main));
    const ui::ScriptedPaint& paint = main.lastPaint();
    EXPECT_TRUE(paint.erased);
    ASSERT_EQ(paint.icons.size(), 1u);
    const ui::Icon icon = resources_.LoadIcon(tool::IDR_MAINFRAME);
    EXPECT_EQ(paint.icons[0].iconId, tool::IDR_MAINFRAME);
    // The +1 rounds an odd leftover up: a client area 37 wide with a 32-wide icon puts the icon at
    // x 3.
    EXPECT_EQ(paint.icons[0].x, (main.ClientWidth() - icon.width + 1) / 2);
    EXPECT_EQ(paint.icons[0].y, (main.ClientHeight() - icon.height + 1) / 2);
    // The drag-icon query goes through the dialog's result handler and returns the icon id.
    EXPECT_EQ(dlg.Dispatch(ui::Message::kQueryDragIcon), tool::IDR_MAINFRAME);
    ASSERT_TRUE(backend_.Restore(&main));
    // Once restored, the dialog paints normally again and draws no icon.
    EXPECT_TRUE(main.lastPaint().icons.empty());
    EXPECT_EQ(main.strayDrawCount(), 0);
  });
}

}  // namespace
}  // namespace qx::testing
