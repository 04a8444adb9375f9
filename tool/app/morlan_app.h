// The application: one copy at a time, Qormant bound, the main dialog run until it closes.
#pragma once

#include "platform/handle.h"
#include "tool/import_api_qormant.h"
#include "tool/ui/dialog.h"

namespace qx::tool {

class CMorlanApp : public ui::CWinApp {
 public:
  // `qormant` is the program's g_QormantApi; tests give their own.
  explicit CMorlanApp(ui::UiContext& ui, CImportApi_Qormant& qormant = g_QormantApi);
  ~CMorlanApp() override;

 protected:
  // False in every case: the program ends when the main dialog closes, and at once for a second copy
  // (silently), when the named objects are refused (kNamedObjectsRefused) or without Qormant
  // ("Qormant.dll Not Found.").
  bool InitInstance() override;

 private:
  // Held until the program ends, so that a second copy finds it taken.
  plat::Handle m_hMutex = plat::kInvalidHandle;
  CImportApi_Qormant& m_qormant;
};

}  // namespace qx::tool
