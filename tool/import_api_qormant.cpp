#include "import_api_qormant.h"

namespace qx::tool {

CImportApi_Qormant g_QormantApi;

namespace {

template <class Proc>
Proc* Bind(plat::LibraryHandle module, const char* name) {
  return reinterpret_cast<Proc*>(plat::GetProcAddress(module, name));
}

}  // namespace

CImportApi_Qormant::~CImportApi_Qormant() { Free(); }

bool CImportApi_Qormant::Load() {
  if (m_hModule != nullptr) return true;
  m_hModule = plat::LoadLibrary(kLibraryName);
  if (m_hModule == nullptr) return false;
  SetVenderID = Bind<SetVenderIDProc>(m_hModule, "SetVenderID");
  SetProductID = Bind<SetProductIDProc>(m_hModule, "SetProductID");
  UsbOpenCont = Bind<UsbOpenContProc>(m_hModule, "UsbOpenCont");
  UsbOpenBulk = Bind<UsbOpenBulkProc>(m_hModule, "UsbOpenBulk");
  UsbDeviceIoControl = Bind<UsbDeviceIoControlProc>(m_hModule, "UsbDeviceIoControl");
  if (SetVenderID && SetProductID && UsbOpenCont && UsbOpenBulk && UsbDeviceIoControl) return true;
  Free();
  return false;
}

void CImportApi_Qormant::Free() {
  if (m_hModule != nullptr) plat::FreeLibrary(m_hModule);
  m_hModule = nullptr;
  SetVenderID = nullptr;
  SetProductID = nullptr;
  UsbOpenCont = nullptr;
  UsbOpenBulk = nullptr;
  UsbDeviceIoControl = nullptr;
}

}  // namespace qx::tool
