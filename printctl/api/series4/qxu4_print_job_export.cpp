// The 4-series print jobs: everything the job needs copied into its own data, and its thread started,
// which reports every outcome, also a refusal of the call's checks, to the caller's callback.
#include <new>

#include "api/export_call.h"
#include "api/job_thread_start.h"
#include "api/series4/qxu4_controller.h"
#include "api/series4/qxu4_image_prep.h"
#include "api/series4/thread_qxu4_print.h"
#include "engines/engine_globals.h"
#include "engines/print_data.h"
#include "engines/print_data_list.h"
#include "engines/record_checks.h"
#include "link/model_tables.h"
#include "link/usb_no.h"
#include "platform/cancel_deferral.h"

namespace {

using namespace qx::printctl;

constexpr int16_t kMaxSharpness2 = 5;
constexpr int16_t kSeries7 = 7;

struct JobRequest {
  const QX4PrinterParams* setP;
  const QXDBandImageParams* band;
  const uint8_t* lut;
  int16_t sharpness2;  // QXU462SendImagePrint only; else -1
  int16_t sharpness;
  int16_t colorTable;
  int32_t memClear;
  QX4PrintCallback callback;
  int32_t jobNo;
  const QXDIDinfo* id;
  bool series7Export;  // QXU462SendImagePrint
};

bool OutOf(int16_t value, int16_t low, int16_t high) { return value < low || value > high; }

// The checks of the call: 0, 201 or 1018.
int32_t Check(const JobRequest& r) {
  if (r.id == nullptr || r.band == nullptr || !CheckQXDBandImageParams(r.band) ||
      !IsUsbNo(r.id->usbNo) || OutOf(r.sharpness, -1, kMaxSharpness) || r.setP == nullptr ||
      (r.series7Export && (OutOf(r.sharpness2, -1, kMaxSharpness2) || OutOf(r.colorTable, -1, kMaxColorTable)))) {
    return Error_FuncParamError;
  }
  const int16_t series = GetSeriesID(r.id->printerID);
  if (r.series7Export) return series == kSeries7 ? Error_NoError : Error_NotSupported;
  if (series == kSeries7 && OutOf(r.colorTable, -1, kMaxColorTable)) return Error_FuncParamError;
  return series == 5 || series == 6 || series == kSeries7 ? Error_NoError : Error_NotSupported;
}

// The level the job sharpens at: the fine print mode raises it by 10; series 7's own export raises
// it by 10 for any print mode but 0, which raises it by 20.
int16_t JobLevel(const JobRequest& r) {
  const int16_t mode = r.setP->printMode;
  if (r.series7Export) return SharpeningLevel(r.sharpness, mode != 0 ? 10 : 20);
  return SharpeningLevel(r.sharpness, mode == 1 ? 10 : 0);
}

int32_t Fill(CPrintData& data, const JobRequest& r) {
  if (const int32_t refused = Check(r); refused != Error_NoError) return refused;
  data.SetSharpness(JobLevel(r));
  if (r.series7Export) data.SetSharpness2(r.sharpness2);
  if (r.series7Export || GetSeriesID(r.id->printerID) == kSeries7) data.SetColorTable(r.colorTable);
  data.SetPrinterParams4(r.setP);
  if (const int32_t failed = data.SetLUT(r.lut); failed != Error_NoError) return failed;
  data.memClear = r.memClear;
  return data.SetBandImage(r.band);
}

int32_t SendImagePrint(const JobRequest& r) {
  CPrintData* data = new (std::nothrow) CPrintData();
  if (data == nullptr) {
    if (r.callback != nullptr)
      StartJobThreadWithoutData(&thread_QXU4PrintAllocError, reinterpret_cast<void*>(r.callback));
    return Error_MemAllocError;
  }
  // Stored before any check, so that every outcome reaches the callback.
  g_printDataList.Add(data);
  data->legacyCallback = r.callback;
  if (r.id != nullptr) data->SetIDInfo(r.id);
  data->jobNo = static_cast<int16_t>(r.jobNo);
  const int32_t result = Fill(*data, r);
  data->errorCode = result;
  // A job whose thread never ran is reported by the call alone, never as its earlier check result.
  return StartJobThread(&thread_QXU4Print, data) ? result : Error_Something;
}

}  // namespace

QX_API int32_t QX_CALL QXU4SendImagePrint(const QX4PrinterParams* setP, const QXDBandImageParams* pBandImage,
                                          const uint8_t* pLUT, int16_t sharpness, int16_t colorTable, int32_t memClear,
                                          QX4PrintCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  return SendImagePrint({setP, pBandImage, pLUT, -1, sharpness, colorTable, memClear, pfncb, nJid, pIDInfo, false});
}

QX_API int32_t QX_CALL QXU462SendImagePrint(const QX4PrinterParams* setP, const QXDBandImageParams* pBandImage,
                                            const uint8_t* pLUT, int16_t sharpness2, int16_t sharpness,
                                            int16_t colorTable, int32_t memClear, QX4PrintCallback pfncb, int32_t nJid,
                                            const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  return SendImagePrint(
      {setP, pBandImage, pLUT, sharpness2, sharpness, colorTable, memClear, pfncb, nJid, pIDInfo, true});
}
