// What the engine base of both builds shares: the family, the device-ID block and a job's print data.
#include "engines/dll_func.h"

#include <cstring>

#include "engines/print_data.h"

QX_PRINTCTL_BEGIN

CDllFunc::CDllFunc(int16_t family) : family(family) {}

CDllFunc::~CDllFunc() = default;

int32_t CDllFunc::SetParamToPrintDataA(CPrintData* printData, const QXAPrinterParams* setP,
                                       const QXAImageEffectParams* piep, int32_t memClear,
                                       PrintCompletionCallback callback, int32_t nJid,
                                       const QXDIDinfo* pIDInfo) const {
  if (printData == nullptr) return kPrintDataBadArgument;
  printData->completionCallback = callback;
  printData->SetIDInfo(pIDInfo);  // the submitting call has checked the record
  printData->jobNo = nJid;
  printData->memClear = memClear;
  if (const int32_t result = printData->SetPrinterParams_A(setP); result != Error_NoError) return result;
  return piep != nullptr ? printData->SetImageEffectParams_A(piep, family) : Error_NoError;
}

void CDllFunc::SetDeviceID(uint16_t vendorId, uint16_t productId, const char* modelText) {
  deviceID = DllFuncDeviceID{};
  deviceID.vendorId = vendorId;
  deviceID.productId = productId;
  if (modelText != nullptr) {
    std::memcpy(deviceID.modelText, modelText, strnlen(modelText, sizeof(deviceID.modelText)));
  }
}

QX_PRINTCTL_END
