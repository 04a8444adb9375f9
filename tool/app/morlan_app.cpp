#include "tool/app/morlan_app.h"

#include "platform/named_mutex.h"
#include "tool/app/morlan_dlg.h"
#include "tool/app/tool_resources.h"
#include "tool/tool_messages.h"

namespace qx::tool {

CMorlanApp::CMorlanApp(ui::UiContext& ui, CImportApi_Qormant& qormant) : ui::CWinApp(ui), m_qormant(qormant) {}

CMorlanApp::~CMorlanApp() {
  if (m_hMutex != plat::kInvalidHandle) plat::CloseHandle(m_hMutex);
}

bool CMorlanApp::InitInstance() {
  // Owned by this copy from the start; a copy that cannot own it is the second one.
  m_hMutex = plat::CreateMutex(kToolMutexName);
  if (m_hMutex == plat::kInvalidHandle) {
    // Its name refused (another user took it first, the reason went to standard error): no other copy
    // runs, and ending silently would look as if one did.
    ui_.backend.MessageBox(nullptr, kNamedObjectsRefused, "Error", ui::MB_OK | ui::MB_ICONWARNING);
    return false;
  }
  const plat::WaitResult owned = plat::WaitForSingleObject(m_hMutex, 0);
  if (owned != plat::WaitResult::Acquired && owned != plat::WaitResult::Abandoned) return false;

  if (!m_qormant.Load()) {
    ui_.backend.MessageBox(nullptr, "Qormant.dll Not Found.", "Error", ui::MB_OK | ui::MB_ICONWARNING);
    return false;
  }
  CMorlanDlg dlg(ui_, m_qormant);
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return false;
}

}  // namespace qx::tool
