// The second build's two send-image-print exports and the core they share: the engines' series hand
// the job to the printer's engine, the older series are driven from here. The second export differs
// only in how an older series' job takes the printer's memory.
#include "api/qxua_send_image_print_older.h"
#include "api/send_image_print_engine.h"
#include "api/send_image_print_log.h"
#include "link/log_writer.h"
#include "link/model_tables.h"
#include "pelvant.h"

QX_PRINTCTL_BEGIN

namespace {

// The printer series the model engines serve through slot 9.
constexpr int16_t kFirstEngineSeries = 14;
constexpr int16_t kLastEngineSeries = 16;

int32_t SendImagePrintA(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                        const QXAImageEffectParams* piep, int32_t memClear, PrintCompletionCallback pfncb,
                        int32_t nJid, const QXDIDinfo* pIDInfo, int32_t mode, int32_t sendOnPrn) {
  const int16_t series = pIDInfo != nullptr ? GetSeriesID(pIDInfo->printerID) : -1;
  if (series < kFirstEngineSeries || series > kLastEngineSeries) {
    return SendImagePrintOlderSeries(setP, pBandImage, piep, memClear, pfncb, nJid, pIDInfo, mode, sendOnPrn);
  }
  return SendImagePrintThroughEngine(setP, pBandImage, piep, memClear, pfncb, nJid, pIDInfo);
}

}  // namespace

QX_PRINTCTL_END

QX_API int32_t QX_CALL QXUASendImagePrint(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                          const QXAImageEffectParams* piep, int32_t memClear,
                                          PrintCompletionCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo) {
  using namespace qx::printctl;
  WriteLog(kLogInfo, "QXUASendImagePrint >> START >>\r\n");
  LogSendImagePrintArguments(setP, pBandImage, piep, memClear, nullptr, pfncb, nJid, pIDInfo);
  const int32_t result = SendImagePrintA(setP, pBandImage, piep, memClear, pfncb, nJid, pIDInfo,
                                         kSendImagePrintMode1, 1);
  WriteLog(kLogError, "QXUASendImagePrint << END << [%d]\r\n", result);
  return result;
}

QX_API int32_t QX_CALL QXUASendImagePrint2(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                           const QXAImageEffectParams* piep, int32_t memClear, int32_t sendOnPrn,
                                           PrintCompletionCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo) {
  using namespace qx::printctl;
  WriteLog(kLogInfo, "QXUASendImagePrint2 >> START >>\r\n");
  LogSendImagePrintArguments(setP, pBandImage, piep, memClear, &sendOnPrn, pfncb, nJid, pIDInfo);
  const int32_t result = SendImagePrintA(setP, pBandImage, piep, memClear, pfncb, nJid, pIDInfo,
                                         kSendImagePrintMode2, sendOnPrn);
  WriteLog(kLogError, "QXUASendImagePrint2 << END << [%d]\r\n", result);
  return result;
}
