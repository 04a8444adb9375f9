// The tool's resources: the three dialog templates, the string table and the program's icon.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tool/ui/resources.h"

namespace qx::tool {

// Templates and the icon.
inline constexpr int32_t IDD_ABOUTBOX = 100;
inline constexpr int32_t IDD_MORLAN_DIALOG = 102;
inline constexpr int32_t IDD_PROGRESS = 103;
inline constexpr int32_t IDR_MAINFRAME = 128;
// The system menu's About entry.
inline constexpr int32_t IDM_ABOUTBOX = 16;

// Main dialog.
inline constexpr int32_t IDC_PRINT = 1000;
inline constexpr int32_t IDC_EXIT = 1001;
inline constexpr int32_t IDC_SET = 1002;
inline constexpr int32_t IDC_LABEL_FIRST = 1003;  // "[1]" .. "[10]" at 1003 .. 1012
inline constexpr int32_t IDC_LABEL_LAST = 1012;
inline constexpr int32_t IDC_CHOICE_FIRST = 1013;  // the choices' radio buttons at 1013 .. 1022
inline constexpr int32_t IDC_CHOICE_LAST = 1022;
inline constexpr int32_t kChoiceCount = 10;
// Progress window.
inline constexpr int32_t IDC_STATUS = 1000;
inline constexpr int32_t IDC_PROGRESS_BAR = 1003;
inline constexpr int32_t IDC_PERCENT = 1004;

class ToolResources : public ui::Resources {
 public:
  ToolResources();
  const ui::DialogTemplate* FindDialog(int32_t id) const override;
  // The same English texts under both languages.
  std::string LoadString(int32_t id, int32_t language = ui::kLanguageEnglishUs) const override;
  ui::Icon LoadIcon(int32_t id) const override;

 private:
  std::map<int32_t, ui::DialogTemplate> dialogs_;
};

// The program's single-instance mutex and the name of the tool's caption.
inline constexpr const char* kToolMutexName = "QX-R85 print position adjustment tool";

}  // namespace qx::tool
