// Print and Set from the main dialog: the pre-check's refusals, the pattern printed through the library
// of the printer's driver, the adjustment written, and the dialog back at rest after each.
#include <gtest/gtest.h>

#include <array>
#include <mutex>

#include "tool/app/app_test_fixture.h"
#include "tool/app/progress_dlg.h"
#include "tool/print/import_api_fendral.h"
#include "tool/print/pattern_bitmap.h"
#include "tool/print/pattern_print.h"

namespace qx::testing {
namespace {

namespace ui = tool::ui;

const Frame kSetTestModeOn = {0x1B, 0x76, 0x54, 0x45, 0x53, 0x54, 0x4F, 0x4E};

class PrintAndSetTest : public ToolAppTest {
 protected:
  // After an operation: no progress window, both buttons back, the focus on the button clicked.
  void ExpectAtRest(ui::ScriptedWindow& main, int32_t focus) {
    EXPECT_EQ(backend_.FindWindow(tool::IDD_PROGRESS), nullptr);
    EXPECT_TRUE(main.IsWindowEnabled());
    EXPECT_TRUE(main.IsItemEnabled(tool::IDC_PRINT));
    EXPECT_TRUE(main.IsItemEnabled(tool::IDC_SET));
    EXPECT_EQ(main.GetFocusItem(), focus);
  }
  size_t PrintsTaken(const std::shared_ptr<sim::Family23>& family) const { return family->record().prints.size(); }
};

TEST_F(PrintAndSetTest, PrintsThePatternThroughTheLibraryOfTheDriversPrinter) {
  for (sim::DeviceDriver driver : {sim::DeviceDriver::kQormant, sim::DeviceDriver::kPrinter}) {
    SCOPED_TRACE(driver == sim::DeviceDriver::kQormant ? "Qormant's driver" : "the printers' driver");
    SetDriverOfNewDevices(driver);
    auto family = AddR85({}, "R85PRN");
    RunTool([&](ui::ScriptedWindow& main, tool::CMorlanDlg&) {
      EXPECT_TRUE(backend_.Click(&main, tool::IDC_PRINT));
      ExpectAtRest(main, tool::IDC_PRINT);
    });
    EXPECT_EQ(MessageIds(), std::vector<int32_t>{});
    ASSERT_EQ(PrintsTaken(family), 1u);
    const sim::ReceivedPrint23 print = family->record().prints[0];
    // The pattern beside the program, whole.
    tool::PatternBitmap pattern;
    ASSERT_TRUE(tool::ReadPatternBitmapFile(tool::AdjustPatternPath(), &pattern));
    EXPECT_EQ(print.width, pattern.width);
    EXPECT_EQ(print.height, pattern.height);
    simulator().RemoveDevice("R85PRN");
    backend_.AnswerMessageBoxes({});
  }
}

TEST_F(PrintAndSetTest, ThePreCheckRefusesWithItsMessage) {
  const struct {
    const char* name;
    std::function<void()> arrange;
    int32_t message;
  } cases[] = {
      {"no printer", [] {}, tool::kMessageNotConnected},
      {"one printer behind each library",
       [this] {
         AddR85({}, "R85A");
         SetDriverOfNewDevices(sim::DeviceDriver::kQormant);
         AddR85({}, "R85B");
         SetDriverOfNewDevices(sim::DeviceDriver::kPrinter);
       },
       tool::kMessageTwoOrMorePrinters},
      {"a job under way",
       [this] { AddR85({}, "R85A")->SetDeckStatus(1, {0x20, 0, 0, 0, 0, 0}); },
       tool::kMessagePrinterWorking},
      {"an error",
       [this] { AddR85({}, "R85A")->SetDeckStatus(1, {0, 0, 0, 0x01, 0, 0}); },
       tool::kMessagePrinterError},
      {"an error beats a job under way",
       [this] { AddR85({}, "R85A")->SetDeckStatus(1, {0x20, 0, 0, 0, 0, 0x02}); },
       tool::kMessagePrinterError},
      {"only a warning",
       [this] { AddR85({}, "R85A")->SetDeckStatus(1, {0, 0, 0x40, 0, 0, 0}); }, 0},
  };
  for (const auto& c : cases) {
    c.arrange();
    for (int32_t button : {tool::IDC_PRINT, tool::IDC_SET}) {
      SCOPED_TRACE(std::string(c.name) + (button == tool::IDC_PRINT ? ", Print" : ", Set"));
      const size_t before = backend_.messageBoxes().size();
      RunTool([&](ui::ScriptedWindow& main, tool::CMorlanDlg&) {
        EXPECT_TRUE(backend_.Click(&main, button));
        ExpectAtRest(main, button);
      });
      const std::vector<int32_t> ids = MessageIds();
      if (c.message == 0) {
        // The check passed: Print printed without a word, Set ended with its notice.
        EXPECT_EQ(ids.size(), before + (button == tool::IDC_SET ? 1 : 0));
      } else {
        ASSERT_EQ(ids.size(), before + 1);
        EXPECT_EQ(ids.back(), c.message);
        const auto& box = backend_.messageBoxes().back();
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.type, ui::MB_OK | ui::MB_ICONWARNING);
        EXPECT_EQ(box.ownerTemplateId, tool::IDD_MORLAN_DIALOG);
        // Nothing but the wake-up and the information request reached the printer.
        for (const Frame& f : Sent("R85A")) EXPECT_NE(f, kSetTestModeOn);
      }
    }
    simulator().RemoveDevice("R85A");
    simulator().RemoveDevice("R85B");
  }
}

TEST_F(PrintAndSetTest, APrinterThatStaysBusyPastTheWaitIsATimeOut) {
  AddR85({}, "R85A")->SetBusy(true);
  RunTool([&](ui::ScriptedWindow& main, tool::CMorlanDlg&) {
    EXPECT_TRUE(backend_.Click(&main, tool::IDC_PRINT));
    ExpectAtRest(main, tool::IDC_PRINT);
  });
  EXPECT_EQ(MessageIds(), std::vector<int32_t>{tool::kMessageTimeOut});
}

TEST_F(PrintAndSetTest, SetWritesTheChosenPatternsValuesAndShowsTheNotice) {
  sim::Printer23Config config;
  config.adjustment.items = {0, 0, 0};
  auto family = AddR85(config, "R85A");
  RunTool([&](ui::ScriptedWindow& main, tool::CMorlanDlg&) {
    EXPECT_TRUE(backend_.Click(&main, 1003));  // label [1]
    EXPECT_TRUE(backend_.Click(&main, tool::IDC_SET));
    ExpectAtRest(main, tool::IDC_SET);
  });
  EXPECT_EQ(family->config().adjustment.items, (std::array<int8_t, 3>{0, 9, 0}));
  EXPECT_FALSE(family->config().adjustment.testMode);
  ASSERT_EQ(MessageIds(), std::vector<int32_t>{tool::kMessageUpdated});
  EXPECT_EQ(backend_.messageBoxes()[0].caption, "Update");
  EXPECT_EQ(backend_.messageBoxes()[0].type, ui::MB_OK);
}

TEST_F(PrintAndSetTest, AClickMadeWhileSetRunsDoesNotRunItAgain) {
  auto family = AddR85({}, "R85A");
  RunTool([&](ui::ScriptedWindow& main, tool::CMorlanDlg&) {
    // The second click waits in the input queue while the first one's Set runs.
    backend_.PostClick(&main, tool::IDC_SET);
    EXPECT_TRUE(backend_.Click(&main, tool::IDC_SET));
    EXPECT_EQ(backend_.pendingEventCount(), 0u);
  });
  size_t sessions = 0;
  for (const Frame& f : Sent("R85A")) sessions += f == kSetTestModeOn ? 1 : 0;
  EXPECT_EQ(sessions, 1u);
  EXPECT_EQ(MessageIds(), std::vector<int32_t>{tool::kMessageUpdated});
}

TEST_F(PrintAndSetTest, PrintLetsTheWindowsPaintBeforeItBeginsAndWhileItWaitsAndDropsTheInputMeanwhile) {
  sim::Printer23Config config;
  config.printTimeMs = 20000;  // a second of real time
  SetDriverOfNewDevices(sim::DeviceDriver::kQormant);
  auto family = AddR85(config, "R85A");
  struct Look {
    std::string status;  // of the progress window, painted
    bool mainEnabled = true;
    bool printEnabled = true;
    bool setEnabled = true;
    size_t sent = 0;  // transfers the printer had taken
    bool jobUnderWay = false;
  };
  std::vector<Look> looks;
  RunTool([&](ui::ScriptedWindow& main, tool::CMorlanDlg&) {
    backend_.WhenPainted([&] {
      ui::ScriptedWindow* progress = backend_.FindWindow(tool::IDD_PROGRESS);
      Look look;
      if (progress != nullptr && progress->visible() && progress->paintCount() > 0) {
        look.status = progress->GetItemText(tool::IDC_STATUS);
      }
      look.mainEnabled = main.IsWindowEnabled();
      look.printEnabled = main.IsItemEnabled(tool::IDC_PRINT);
      look.setEnabled = main.IsItemEnabled(tool::IDC_SET);
      look.sent = Sent("R85A").size();
      {
        // The printer has Qormant's driver: the print goes through Fendral.
        tool::PrintCompletionState& job = tool::Fendral::FendralLibrary::Completion();
        std::lock_guard<plat::CriticalSection> hold(job.lock);
        look.jobUnderWay = job.submissions == 1 && job.completions == 0;
      }
      // A click on Set made while the thread is busy waits, and is dropped once it is delivered.
      if (looks.empty()) backend_.PostClick(&main, tool::IDC_SET);
      looks.push_back(look);
    });
    EXPECT_TRUE(backend_.Click(&main, tool::IDC_PRINT));
    backend_.WhenPainted({});
    ExpectAtRest(main, tool::IDC_PRINT);
    EXPECT_EQ(backend_.pendingEventCount(), 0u);
  });
  EXPECT_EQ(PrintsTaken(family), 1u);
  EXPECT_EQ(MessageIds(), std::vector<int32_t>{});
  for (const Frame& f : Sent("R85A")) EXPECT_NE(f, kSetTestModeOn) << "the click on Set ran";
  ASSERT_FALSE(looks.empty());
  // Before the print: the progress window with its text, and the main window disabled, before
  // anything reached the printer.
  const std::string printing = resources_.LoadString(tool::kMessagePrinting);
  EXPECT_EQ(looks[0].status, printing);
  EXPECT_FALSE(looks[0].mainEnabled);
  EXPECT_FALSE(looks[0].printEnabled);
  EXPECT_FALSE(looks[0].setEnabled);
  EXPECT_EQ(looks[0].sent, 0u);
  // And again and again while it waited for the job.
  size_t whileWaiting = 0;
  for (const Look& look : looks) {
    if (!look.jobUnderWay) continue;
    ++whileWaiting;
    EXPECT_EQ(look.status, printing);
    EXPECT_FALSE(look.mainEnabled);
  }
  EXPECT_GT(whileWaiting, 1u);
}

TEST_F(PrintAndSetTest, ClicksOnTheMainWindowDuringThePrintAreDroppedAndTheToolStaysOpen) {
  sim::Printer23Config config;
  config.printTimeMs = 20000;  // a second of real time
  SetDriverOfNewDevices(sim::DeviceDriver::kQormant);
  const struct {
    const char* name;
    int32_t button;
    int clicks;
  } cases[] = {
      {"the second click of a double-click on Print", tool::IDC_PRINT, 1},
      {"two more clicks on Print", tool::IDC_PRINT, 2},
      {"a click on Set", tool::IDC_SET, 1},
      {"a click on Exit", tool::IDC_EXIT, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto family = AddR85(config, "R85A");
    const size_t boxesBefore = backend_.messageBoxes().size();
    tool::CMorlanApp app(ui_);
    ui_.app = &app;
    ui::ScriptedWindow* main = nullptr;
    bool clicked = false;  // while the printer had the job
    bool open = false;     // the dialog's loop went on after the print
    backend_.Then([&] {
      main = backend_.FindWindow(tool::IDD_MORLAN_DIALOG);
      ASSERT_NE(main, nullptr);
      backend_.WhenPainted([&] {
        tool::PrintCompletionState& job = tool::Fendral::FendralLibrary::Completion();
        std::lock_guard<plat::CriticalSection> hold(job.lock);
        if (clicked || job.submissions != 1 || job.completions != 0) return;
        for (int i = 0; i < c.clicks; ++i) backend_.PostClick(main, c.button);
        clicked = true;
      });
      EXPECT_TRUE(backend_.Click(main, tool::IDC_PRINT));
      backend_.WhenPainted({});
    });
    // A click that got through reaches the dialog before this step: it prints again, runs a Set, or
    // ends the dialog so that the step is never taken.
    backend_.Then([&] {
      open = true;
      ExpectAtRest(*main, tool::IDC_PRINT);
      EXPECT_TRUE(backend_.Click(main, tool::IDC_EXIT));
    });
    EXPECT_EQ(app.Run(), 0);
    ui_.app = nullptr;
    backend_.DropPendingSteps();

    EXPECT_TRUE(clicked) << "the print ended before the clicks were made";
    EXPECT_TRUE(open) << "a click made during the print closed the tool";
    EXPECT_EQ(PrintsTaken(family), 1u);
    EXPECT_EQ(MessageIds().size(), boxesBefore) << "a click made during the print ran a Set, or the print failed";
    EXPECT_EQ(backend_.pendingEventCount(), 0u);
    simulator().RemoveDevice("R85A");
  }
}

TEST_F(PrintAndSetTest, TheProgressWindowIgnoresEnterAndOnlyNotesCancel) {
  RunTool([&](ui::ScriptedWindow& main, tool::CMorlanDlg& dlg) {
    dlg.OpenProgress(tool::kMessagePrinting);
    ui::ScriptedWindow* progress = backend_.FindWindow(tool::IDD_PROGRESS);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->GetCaption(), "print");
    EXPECT_EQ(progress->GetItemText(tool::IDC_STATUS), resources_.LoadString(tool::kMessagePrinting));
    for (int32_t id : {tool::IDC_PERCENT, tool::IDC_PROGRESS_BAR, ui::IDCANCEL}) {
      EXPECT_FALSE(progress->IsItemVisible(id)) << id;
    }
    EXPECT_FALSE(main.IsWindowEnabled());
    EXPECT_FALSE(backend_.Click(&main, tool::IDC_PRINT));  // the main dialog takes no input meanwhile

    backend_.PressEnter(progress);
    EXPECT_EQ(backend_.FindWindow(tool::IDD_PROGRESS), progress);
    backend_.PressEscape(progress);
    EXPECT_EQ(backend_.FindWindow(tool::IDD_PROGRESS), progress);
    EXPECT_TRUE(dlg.progress()->CheckCancelButton());
    EXPECT_FALSE(dlg.progress()->CheckCancelButton());

    dlg.CloseProgress();
    EXPECT_EQ(backend_.FindWindow(tool::IDD_PROGRESS), nullptr);
    EXPECT_TRUE(main.IsWindowEnabled());
  });
}

}  // namespace
}  // namespace qx::testing
