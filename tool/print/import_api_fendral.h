// The binding of the printer-control library Fendral (tool/print/print_library_binding.h).
#pragma once

#include <cstdint>

#include "qx_records.h"
#include "tool/print/print_completion.h"
#include "tool/print/print_library_binding.h"

namespace qx::tool::Fendral {

// This library's records, declared in import_api_fendral.cpp only.
struct QXAPrinterParams;
struct QXAImageEffectParams;

// The completion callback of this library's prints, on its job thread; the arguments are not looked at.
void QX_CALL OnPrintComplete(int32_t errCode, int16_t printFlag, int16_t usbNo, int32_t prnJobId, int32_t copyNumber);

struct FendralLibrary {
  static constexpr const char* kLibraryName = "Fendral.dll";
  using SendImagePrintProc = int32_t QX_CALL(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                             const QXAImageEffectParams* piep, int32_t memClear,
                                             PrintCompletionCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo);
  static PrintCompletionState& Completion();
  // Sends the band as the pattern print, with OnPrintComplete; the library's result.
  static int32_t Send(SendImagePrintProc* send, const QXDBandImageParams& band, const QXDIDinfo& printer);
};

using CImportApi_Fendral = PrintLibraryBinding<FendralLibrary>;

}  // namespace qx::tool::Fendral
