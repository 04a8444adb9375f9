// Small dialogs of the layer's tests: a template with every kind of control, a plain one that can be
// opened inside it, and a program object that records the commands no dialog took.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tool/ui/dialog.h"
#include "tool/ui/scripted/scripted_backend.h"

namespace qx::tool::ui::testing {

// Template ids that FindDialog answers for; any other id gets null.
inline constexpr int32_t kPanelTemplate = 10;
inline constexpr int32_t kInnerTemplate = 11;
// The only icon id that LoadIcon gives pixels for; the panel's icon control names it through
// iconId.
inline constexpr int32_t kPanelIcon = 7;
// Controls of the panel.
inline constexpr int32_t kLabelFirst = 200;  // notifying labels 200..202, and 203 outside the range
// Built by the same loop as 200..202, so it also notifies; its text is "[4]" (203 - 200 + 1).
inline constexpr int32_t kLabelOutside = 203;
// kStyleGroup on 210, 220 and kGoButton marks where each run of radio buttons starts, which gives
// the groups 210..212 and 220..221.
inline constexpr int32_t kRadioFirst = 210;  // group 210..212
inline constexpr int32_t kRadioOther = 220;  // group 220..221
inline constexpr int32_t kGoButton = 300;
inline constexpr int32_t kPlainLabel = 310;  // a static that does not notify
// Starts hidden through kStyleHidden; UiPanelDialog binds it to its bar only when bindBar is set.
inline constexpr int32_t kBar = 400;

// Holds both templates in a map built once in the constructor: the panel is assembled control by
// control, and the inner one is written out whole.
class UiTestResources : public Resources {
 public:
  UiTestResources() {
    DialogTemplate panel{kPanelTemplate, "Panel", 120, 80, kDialogSystemMenu | kDialogMinimizeBox, {}};
    // Every panel control gets the same 20x10 rectangle at the origin and a zero last field; only
    // the kind, id, text and style vary.
    auto add = [&panel](ControlKind kind, int32_t id, const std::string& text, uint32_t style = 0) {
      panel.controls.push_back({kind, id, text, {0, 0, 20, 10}, style, 0});
    };
    add(ControlKind::kStatic, IDC_STATIC, "Pick one");
    add(ControlKind::kIcon, IDC_STATIC, "");
    // Set on back() right after the add call, which works only because add appends.
    panel.controls.back().iconId = kPanelIcon;
    add(ControlKind::kFrame, IDC_STATIC, "");
    // Texts run from "[1]" to "[4]", each being the id minus kLabelFirst plus one; for example 202
    // gives "[3]".
    for (int32_t id = kLabelFirst; id <= kLabelOutside; ++id) {
      add(ControlKind::kStatic, id, "[" + std::to_string(id - kLabelFirst + 1) + "]", kStyleCentered | kStyleNotify);
    }
    add(ControlKind::kStatic, kPlainLabel, "plain");
    add(ControlKind::kRadioButton, kRadioFirst, "", kStyleGroup | kStyleTabStop);
    add(ControlKind::kRadioButton, kRadioFirst + 1, "");
    add(ControlKind::kRadioButton, kRadioFirst + 2, "");
    add(ControlKind::kRadioButton, kRadioOther, "", kStyleGroup | kStyleTabStop);
    add(ControlKind::kRadioButton, kRadioOther + 1, "");
    add(ControlKind::kPushButton, kGoButton, "Go", kStyleGroup | kStyleTabStop);
    add(ControlKind::kPushButton, IDOK, "OK", kStyleTabStop);
    add(ControlKind::kPushButton, IDCANCEL, "Cancel", kStyleTabStop);
    add(ControlKind::kProgressBar, kBar, "", kStyleHidden);
    dialogs_[kPanelTemplate] = panel;
    // The inner template marks its Go button kStyleDefault and has no Cancel button.
    dialogs_[kInnerTemplate] = {kInnerTemplate,
                                "Inner",
                                60,
                                30,
                                kDialogSystemMenu,
                                {{ControlKind::kPushButton, IDOK, "OK", {5, 5, 20, 10}, 0, 0},
                                 {ControlKind::kPushButton, kGoButton, "Go", {30, 5, 20, 10}, kStyleDefault, 0}}};
  }
  // Points into dialogs_, so the pointer lives as long as this object does; an unknown id gives
  // null.
  const DialogTemplate* FindDialog(int32_t id) const override {
    auto it = dialogs_.find(id);
    return it != dialogs_.end() ? &it->second : nullptr;
  }
  // Only string id 1 has text; the second argument is ignored, and every other id reads as empty.
  std::string LoadString(int32_t id, int32_t) const override { return id == 1 ? "one" : ""; }
  Icon LoadIcon(int32_t id) const override {
    if (id != kPanelIcon) return {};
    // The pixel vector has 8 entries, matching 4 times 2, and every pixel holds the same value.
    return {kPanelIcon, 4, 2, std::vector<uint32_t>(8, 0xFF336699u)};
  }

 private:
  std::map<int32_t, DialogTemplate> dialogs_;
};

// The CWinApp constructor registers it with the UiContext only when no app is registered yet.
class UiTestApp : public CWinApp {
 public:
  using CWinApp::CWinApp;
  // Counts the OnHelp calls that CWinApp::Dispatch makes for ID_HELP.
  int helpCount = 0;

 protected:
  // Run ignores this result: it only calls this and then destroys any main window still open.
  bool InitInstance() override { return false; }
  void OnHelp() override { ++helpCount; }
};

// A dialog whose map the test writes, logging what the framework calls.
class UiPanelDialog : public CDialog {
 public:
  explicit UiPanelDialog(UiContext& ui, int32_t templateId = kPanelTemplate) : CDialog(ui, templateId) {}
  // GetMessageMap returns this map; the test fills it to route the dialog's commands.
  MessageMap map;
  // Records each override as it runs, as "exchange", "init", "ok" or "cancel", so a test can check
  // the order of the calls.
  std::vector<std::string> log;
  // Runs inside OnInitDialog after "init" is logged; an empty function means nothing runs.
  std::function<void()> onInit;
  // When set, DoDataExchange binds kBar to bar; only the panel template has a kBar control.
  bool bindBar = false;
  CProgressCtrl bar;

 protected:
  const MessageMap& GetMessageMap() const override { return map; }
  void DoDataExchange() override {
    log.push_back("exchange");
    if (bindBar) DDX_Control(kBar, bar);
  }
  bool OnInitDialog() override {
    log.push_back("init");
    if (onInit) onInit();
    return true;
  }
  // Logs before handing on to CDialog, so the entry is recorded before the base class acts.
  void OnOK() override {
    log.push_back("ok");
    CDialog::OnOK();
  }
  void OnCancel() override {
    log.push_back("cancel");
    CDialog::OnCancel();
  }
};

// The back end, the resources and the program object every test of the layer starts from.
class UiTest : public ::testing::Test {
 protected:
  // Members are built in declaration order: ui needs backend and resources, and app needs ui, so
  // this order must stay.
  ScriptedBackend backend;
  UiTestResources resources;
  UiContext ui{backend, resources};
  UiTestApp app{ui};
};

}  // namespace qx::tool::ui::testing
