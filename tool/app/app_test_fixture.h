// The tool as a program against the simulator: its application and dialogs over the scripted back end,
// Qormant loaded by name and the printer-control libraries loaded for each print, as the program does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tool/app/morlan_app.h"
#include "tool/app/morlan_dlg.h"
#include "tool/app/tool_resources.h"
#include "tool/tool_messages.h"
#include "tool/tool_test_fixture.h"
#include "tool/ui/scripted/scripted_backend.h"

namespace qx::testing {

class ToolAppTest : public ToolPrinterTest {
 protected:
  // Runs the tool with `qormant`; `body` runs once the main dialog shows, then Exit is clicked. The
  // program's exit code.
  int32_t RunTool(const std::function<void(tool::ui::ScriptedWindow& main, tool::CMorlanDlg& dlg)>& body,
                  tool::CImportApi_Qormant& qormant = tool::g_QormantApi) {
    tool::CMorlanApp app(ui_, qormant);
    ui_.app = &app;
    backend_.Then([&] {
      tool::ui::ScriptedWindow* main = backend_.FindWindow(tool::IDD_MORLAN_DIALOG);
      ASSERT_NE(main, nullptr);
      body(*main, *static_cast<tool::CMorlanDlg*>(app.m_pMainWnd));
      EXPECT_TRUE(backend_.Click(main, tool::IDC_EXIT));
    });
    const int32_t code = app.Run();
    ui_.app = nullptr;
    // A program that ended before its main dialog showed leaves the step behind; it must not reach
    // the next run.
    untakenSteps_ = backend_.DropPendingSteps();
    return code;
  }

  // The string-table id of each message box shown, in order (0 for a text the table lacks).
  std::vector<int32_t> MessageIds() const {
    static constexpr int32_t kIds[] = {1802, 2000, 2001, 2007, 2009, 2010, 2011};
    std::vector<int32_t> ids;
    for (const auto& box : backend_.messageBoxes()) {
      int32_t found = 0;
      for (int32_t id : kIds) {
        if (box.text == resources_.LoadString(id)) found = id;
      }
      ids.push_back(found);
    }
    return ids;
  }

  tool::ui::ScriptedBackend backend_;
  size_t untakenSteps_ = 0;  // of the last RunTool
  tool::ToolResources resources_;
  tool::ui::UiContext ui_{backend_, resources_};
};

}  // namespace qx::testing
