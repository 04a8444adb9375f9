#include "tool/import_api_qormant.h"

#include <algorithm>

#include "tool/bounded_read.h"
#include "usbif/transfer_timeout.h"

namespace qx::tool {

CImportApi_Qormant g_QormantApi;

namespace {

template <class Proc>
Proc* Bind(plat::LibraryHandle module, const char* name) {
  return reinterpret_cast<Proc*>(plat::GetProcAddress(module, name));
}

// How long freeing the library waits for one more timed-out read to end: the device layer ends each
// transfer at its bound, and a read on a connection that broke opens it again first.
uint32_t PendingReadQuietMs() {
  return static_cast<uint32_t>(std::min<uint64_t>(2ull * usb::TransferTimeoutMs(), plat::kInfinite - 1));
}

}  // namespace

CImportApi_Qormant::~CImportApi_Qormant() { Free(); }

bool CImportApi_Qormant::Load() {
  if (m_hModule != nullptr) return true;
  m_hModule = plat::LoadLibrary(m_libraryName);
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
  // The helper of a timed-out read may still run in the library's code; one that outlasts the wait
  // keeps the library loaded rather than have its code unmapped under it.
  if (m_hModule != nullptr && WaitForPendingReads(PendingReadQuietMs())) plat::FreeLibrary(m_hModule);
  m_hModule = nullptr;
  SetVenderID = nullptr;
  SetProductID = nullptr;
  UsbOpenCont = nullptr;
  UsbOpenBulk = nullptr;
  UsbDeviceIoControl = nullptr;
}

}  // namespace qx::tool
