// Placeholder until the image pipeline lands; removed with it.
#include "engines/dll_func23.h"

QX_PRINTCTL_BEGIN

int32_t CDllFunc23::DoColorConvert(QXDBandImageParams*, const QXAImageEffectParams*) { return Error_NotSupported; }
// The colour and effect steps answer Error_NotSupported and leave every band and table untouched.
int32_t CDllFunc23::DoImageEffect(QXDBandImageParams*, QXDBandImageParams*, const QXAPrinterParams*,
                                  const QXAImageEffectParams*, const int16_t*, int16_t*, uint8_t*, uint8_t*) {
  return Error_NotSupported;
}
// Writes neither the name nor the size.
bool CDllFunc23::GetMatteFileName(int32_t, char*, size_t, uint32_t*) { return false; }
bool CDllFunc23::DoImageProc(PrintJobContext*) { return false; }
// As a result, DoDataTransferProc fails at its matte step for every matteType above zero.
int32_t CDllFunc23::GetMatteImage(const qx::QXImageSize*, QXDBandImageParams*, const qx::MatteSpec&) {
  return Error_NotSupported;
}

QX_PRINTCTL_END
