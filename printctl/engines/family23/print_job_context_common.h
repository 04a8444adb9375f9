// What both builds' working record of a job holds first, in this order: the job, its printer and
// parameters, and the engine's transfer objects. Each build's PrintJobContext adds its sheet state.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "profile/build_exports.h"

QX_PRINTCTL_BEGIN

class CPrintData;
class CUSBPrinterCtrlBaseMtx;
class CUSBPrinter23;

struct PrintJobContextCommon {
  CPrintData* printData = nullptr;
  int32_t jobSeqId = -1;  // the job's sequence id in the shared job list
  int32_t jobNo = 0;      // the caller's job number
  int32_t errCode = 0;
  int16_t printFlag = 0;     // 1 once the data were sent, 0 again once the print end was confirmed
  int32_t copyNumber = 0;    // 1 once the job's print is confirmed
  QXDIDinfo idInfo{};        // usbNo is the device's slot
  int32_t deck = 0;          // the engine's deck, the job's group number
  QXAPrinterParams params{};
  QXAImageEffectParams effect{};
  // The engine's transfer objects (from PreparePrinter), seen through the context.
  CUSBPrinterCtrlBaseMtx* port = nullptr;
  CUSBPrinter23* printer = nullptr;
  QXDBandImageParams* band16 = nullptr;  // the engine's 48-bit band
};

QX_PRINTCTL_END
