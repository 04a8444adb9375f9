#include "tool/ui/dialog.h"

namespace qx::tool::ui {

CWinApp::CWinApp(UiContext& ui) : ui_(ui) {
  if (ui_.app == nullptr) ui_.app = this;
}

CWinApp::~CWinApp() {
  if (ui_.app == this) ui_.app = nullptr;
}

int32_t CWinApp::Run() {
  InitInstance();
  // A dialog program ends from InitInstance; a main window still open then goes with it.
  if (m_pMainWnd != nullptr && m_pMainWnd->IsWindowOpen()) m_pMainWnd->DestroyWindow();
  return 0;
}

int32_t CWinApp::Dispatch(int32_t commandId) {
  if (commandId == ID_HELP) {
    OnHelp();
    return 1;
  }
  return 0;
}

}  // namespace qx::tool::ui
