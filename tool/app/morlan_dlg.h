// The main dialog: print the adjustment pattern, pick the pattern closest to the example, set it.
#pragma once

#include <cstdint>
#include <memory>

#include "tool/app/tool_resources.h"
#include "tool/import_api_qormant.h"
#include "tool/setting_ini.h"
#include "tool/ui/dialog.h"
#include "tool/usb_printer_ctrl.h"

namespace qx::tool {

class CProgressDlg;

class CMorlanDlg : public ui::CDialog {
 public:
  static constexpr int32_t IDD = IDD_MORLAN_DIALOG;

  // `qormant` is the binding the printer links open through (the program's g_QormantApi).
  explicit CMorlanDlg(ui::UiContext& ui, CImportApi_Qormant& qormant = g_QormantApi);
  ~CMorlanDlg() override;

  // True when exactly one printer is visible; else message 2000 (none) or 2001 (more).
  bool CheckPrinterCount(CUSBPrinterCtrl* link);
  // The pre-check: the printer is open on the link and idle; else the check's message was shown.
  bool CheckPrinterReady(CUSBPrinterCtrl* link);
  void OpenProgress(int32_t messageId);
  void CloseProgress();
  CProgressDlg* progress() const { return m_pProgressDlg.get(); }

 protected:
  bool OnInitDialog() override;
  const ui::MessageMap& GetMessageMap() const override;

 private:
  void OnSysCommand(int32_t id);
  void OnPaint();
  int32_t OnQueryDragIcon();
  void OnChoiceLabel(int32_t id);
  void OnPrint();
  void OnSet();
  void OnExit();
  void OnDestroy();
  // Print and Set together.
  void EnableButtons(bool enable);
  // Prints the pattern through the printer-control library that serves printers of `backEnd`.
  void PrintThroughLibrary(int32_t backEnd);

  ui::Icon m_hIcon;
  CSettingIni m_settingIni;
  std::unique_ptr<CProgressDlg> m_pProgressDlg;
  CImportApi_Qormant& m_qormant;
  ui::MessageMap m_messageMap;
};

}  // namespace qx::tool
