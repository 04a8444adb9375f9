// The run-time binding of Qormant, the USB interface library the tool reaches its printer through
// first. Its functions have the shapes of usbif/qormant.h; that header is not included here, as its
// UsbOpenCont differs from Qorvane's, which the tool links under the same name.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/library.h"
#include "qx_types.h"

namespace qx::tool {

using SetVenderIDProc = int32_t QX_CALL(uint16_t vendorId);
using SetProductIDProc = int32_t QX_CALL(const uint16_t* productIds, int32_t count);
using UsbOpenContProc = QXHANDLE QX_CALL(int32_t index, int32_t reserved);
using UsbOpenBulkProc = QXHANDLE QX_CALL(const char* pipeName, int32_t index);
using UsbDeviceIoControlProc = QXBOOL QX_CALL(QXHANDLE h, int32_t code, void* in, uint32_t inLen, void* out,
                                              uint32_t outLen, uint32_t* returned);

class CImportApi_Qormant {
 public:
  static constexpr const char* kLibraryName = "Qormant.dll";

  // `libraryName`: another name only for tests of a missing library.
  explicit CImportApi_Qormant(std::string libraryName = kLibraryName) : m_libraryName(std::move(libraryName)) {}
  // Frees the library.
  virtual ~CImportApi_Qormant();
  CImportApi_Qormant(const CImportApi_Qormant&) = delete;
  CImportApi_Qormant& operator=(const CImportApi_Qormant&) = delete;

  // True when the library is loaded with all five functions (at once when it already is); on
  // failure nothing stays loaded or bound.
  bool Load();
  // Unbinds; frees the library once no timed-out read still runs (see WaitForPendingReads).
  void Free();

  plat::LibraryHandle m_hModule = nullptr;
  SetVenderIDProc* SetVenderID = nullptr;
  SetProductIDProc* SetProductID = nullptr;
  UsbOpenContProc* UsbOpenCont = nullptr;
  UsbOpenBulkProc* UsbOpenBulk = nullptr;
  UsbDeviceIoControlProc* UsbDeviceIoControl = nullptr;  // bound, never called

 private:
  std::string m_libraryName;
};

// The tool's binding, loaded at start-up and freed when the process ends.
extern CImportApi_Qormant g_QormantApi;

}  // namespace qx::tool
