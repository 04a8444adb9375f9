// The export that prints an image on a printer of any series: the model engines' series hand the job
// to the printer's engine; the older series are driven from here.
#include "api/export_call.h"
#include "api/qxua/qxua_send_image_print_older.h"
#include "api/qxua/send_image_print_engine.h"
#include "api/qxua/send_image_print_log.h"
#include "profile/build_exports.h"
#include "link/log_writer.h"
#include "link/model_tables.h"
#include "platform/cancel_deferral.h"

QX_PRINTCTL_BEGIN

int32_t SendImagePrintA(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                        const QXAImageEffectParams* piep, int32_t memClear, PrintCompletionCallback pfncb,
                        int32_t nJid, const QXDIDinfo* pIDInfo, int32_t mode, int32_t sendOnPrn) {
  // A missing printer record gives series -1 and goes through the same range test, with the null
  // record handed on to be checked there.
  const int16_t series = pIDInfo != nullptr ? GetSeriesID(pIDInfo->printerID) : -1;
  // Only series inside the build's engine range go to the printer's engine, which takes no mode or
  // sendOnPrn. Every other series goes to the older path, which takes both.
  if (series < BuildProfile::kFirstEngineSeries || series > BuildProfile::kLastEngineSeries) {
    return SendImagePrintOlderSeries(setP, pBandImage, piep, memClear, pfncb, nJid, pIDInfo, mode, sendOnPrn);
  }
  return SendImagePrintThroughEngine(setP, pBandImage, piep, memClear, pfncb, nJid, pIDInfo);
}

QX_PRINTCTL_END

QX_API int32_t QX_CALL QXUASendImagePrint(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                          const QXAImageEffectParams* piep, int32_t memClear,
                                          PrintCompletionCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  WriteLog(kLogInfo, "QXUASendImagePrint >> START >>\r\n");
  LogSendImagePrintArguments(setP, pBandImage, piep, memClear, nullptr, pfncb, nJid, pIDInfo);
  // This export always runs in mode 1 with sendOnPrn set to 1; both reach only the older-series
  // path.
  const int32_t result = SendImagePrintA(setP, pBandImage, piep, memClear, pfncb, nJid, pIDInfo,
                                         kSendImagePrintMode1, 1);
  // The end line and its result are written at error level for every result.
  WriteLog(kLogError, "QXUASendImagePrint << END << [%d]\r\n", result);
  return result;
}
