// The second build's second send-image-print export: it differs from the first only in how an older
// series' job takes the printer's memory.
#include "api/export_call.h"
#include "api/qxua/qxua_send_image_print_older.h"
#include "api/qxua/send_image_print_log.h"
#include "link/log_writer.h"
#include "pelvant.h"
#include "platform/cancel_deferral.h"

QX_API int32_t QX_CALL QXUASendImagePrint2(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                           const QXAImageEffectParams* piep, int32_t memClear, int32_t sendOnPrn,
                                           PrintCompletionCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  WriteLog(kLogInfo, "QXUASendImagePrint2 >> START >>\r\n");
  LogSendImagePrintArguments(setP, pBandImage, piep, memClear, &sendOnPrn, pfncb, nJid, pIDInfo);
  const int32_t result = SendImagePrintA(setP, pBandImage, piep, memClear, pfncb, nJid, pIDInfo,
                                         kSendImagePrintMode2, sendOnPrn);
  WriteLog(kLogError, "QXUASendImagePrint2 << END << [%d]\r\n", result);
  return result;
}
