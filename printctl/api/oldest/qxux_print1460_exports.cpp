// Printer 5's prints: within the call, or on a thread of its own that reports the job's result to the
// caller's completion function as its last action.
#include <memory>
#include <new>

#include "api/export_call.h"
#include "api/job_thread_start.h"
#include "api/oldest/qxux_image_prep.h"
#include "api/oldest/qxux_page_settings.h"
#include "api/oldest/qxux_road.h"
#include "engines/engine_globals.h"
#include "engines/job_threads.h"
#include "engines/print_data.h"
#include "engines/print_data_list.h"
#include "engines/record_checks.h"
#include "imaging/color_tbl_conv.h"
#include "link/link_globals.h"
#include "link/model_tables.h"
#include "link/printer_id_checks.h"

QX_PRINTCTL_BEGIN

namespace {

// Printer 5 is the one printer these exports serve. QXUXSendImagePrint1460 checks for it by id,
// the Ex export by series 4.
constexpr int16_t kPrinter1460 = 5;
constexpr int16_t kMinLevel = -1;
constexpr int16_t kMaxLevel = 9;
// A colour table of -1 means none and 0 means conversion set 0. IsBadRequest refuses every other
// value.
constexpr int16_t kNoColorTable = -1;
constexpr int16_t kColorTableSet0 = 0;

bool IsBadRequest(const QXDBandImageParams* band, const QXDIDinfo* id, int16_t level, int16_t colorTable) {
  return band == nullptr || !CheckQXDBandImageParams(band) || id == nullptr || level < kMinLevel ||
         level > kMaxLevel || (colorTable != kNoColorTable && colorTable != kColorTableSet0);
}

// The colour conversion, the caller's table and the sharpening, as asked: 0, 202 when the pixels
// cannot be copied, 1 when a step fails. A job's own pixels are changed where they are.
int32_t Prepare1460(WorkBand& work, bool ownPixels, const uint8_t* lut, int16_t level, int16_t colorTable,
                    bool turned) {
  // Only the conversion and the table change pixels in place, so only they need a copy; sharpening
  // writes a new buffer of its own. A job's band is already its own copy, so ownPixels skips the
  // copy.
  const bool changesPixels = colorTable == kColorTableSet0 || lut != nullptr;
  if (changesPixels && !ownPixels && !CopyPixels(work)) return Error_MemAllocError;
  if (colorTable == kColorTableSet0) {
    CColorTblConv conversion;
    if (!conversion.DoColConvert(&work.band, 0)) return Error_Something;
  }
  if (lut != nullptr && !ApplyLut(work, lut)) return Error_Something;
  // The sharpening orientation is 2 for side printing and 1 otherwise.
  if (level != kMinLevel && !Sharpen(work, level, turned ? 2 : 1, kPrinter1460)) return Error_Something;
  return 0;
}

void SetPage(CUSBPrinterCtrl& controller, int16_t x, int16_t y, int32_t sidePrint) {
  controller.printPixelX = x;
  controller.printPixelY = y;
  controller.sidePrint = sidePrint;
}

}  // namespace

// The one job's print: 0 and print flag 0, or the failure and whether part of the page was printed.
int32_t RunQxux1460Job(CPrintData& data, int16_t* printFlag) {
  *printFlag = 0;
  // A job whose arguments the export refused still runs here, only to hand that error to the
  // callback.
  if (data.errorCode != 0) return data.errorCode;
  const QXDIDinfo& id = data.idInfo;
  CUSBPrinterCtrl* controller = new (std::nothrow) CUSBPrinterCtrl(id.usbNo);
  if (controller == nullptr) return Error_MemAllocError;
  // The record owns the controller from here, so each early return leaves it for the thread to
  // reset.
  data.legacyCtrl.reset(controller);
  controller->printerID = id.printerID;
  if (!controller->OpenPort(g_interfaceName.load())) return controller->GetLastError();
  if (!CheckIdInfo(controller, &id)) return kQxuxBadValue;
  // A status of 0 or 103 from ReadStableStatus2 lets the print go on. Any other status is returned
  // as it is.
  if (const int32_t status = ReadStableStatus2(*controller, id.printerID); status != 0 && status != 103) {
    return status;
  }
  const QXXPrinterParams& params = data.printerParamsX;
  SetPage(*controller, params.printPixel[0], params.printPixel[1], params.sidePrint);
  WorkBand work;
  work.band = data.band;  // the job's own copy, worked on directly
  if (const int32_t failed = Prepare1460(work, true, data.lutCopy.get(), data.sharpness, data.colorTable,
                                         params.sidePrint != 0);
      failed != 0) {
    return failed;
  }
  if (controller->SendImagePrint1460Ex(&work.band)) return 0;
  *printFlag = controller->printedOut != 0 ? 1 : 0;
  return controller->GetLastError();
}

uint32_t thread_QXUX1460Print(void* arg) {
  auto* data = static_cast<CPrintData*>(arg);
  int16_t printFlag = 0;
  const int32_t result = RunQxux1460Job(*data, &printFlag);
  // The controller is released before the record is freed.
  data->legacyCtrl.reset();
  // Read before the job is freed with its record.
  const QXUXCompletionCallback callback = data->legacyCallback3;
  const int16_t usbNo = data->idInfo.usbNo;
  FreeJobThreadData(data);
  // The callback runs only when MayCallJobCallback allows, and after the record is gone, so
  // nothing of the job's data is left to it.
  if (callback != nullptr && MayCallJobCallback()) callback(result, printFlag, usbNo);
  EndJobThread();
  return 0;
}

// Started when the Ex export cannot allocate its record. The callback arrives as the thread
// argument and gets usbNo -1, since there is no record to take it from.
uint32_t thread_QXUX1460PrintAllocError(void* arg) {
  const auto callback = reinterpret_cast<QXUXCompletionCallback>(arg);
  if (MayCallJobCallback()) callback(Error_MemAllocError, 0, -1);
  CancelJobThread(nullptr);
  return 0;
}

QX_PRINTCTL_END

QX_API int32_t QX_CALL QXUXSendImagePrint1460(const QXDBandImageParams* pBandImage, const uint8_t* lut,
                                              int16_t sharpness, int16_t colorTable, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  if (IsBadRequest(pBandImage, pIDInfo, sharpness, colorTable)) return kQxuxBadValue;
  QxuxRoute route;
  route.keepsControl = true;
  return RouteQxux(
      route, *pIDInfo,
      [](int16_t printerID) { return printerID == kPrinter1460 ? 0 : Error_NotSupported; },
      [&](CUSBPrinterCtrl& controller) {
        // The page settings are loaded as one whole set under their lock, as QXUXSetPrintParameter
        // last saved them.
        const QxuxPageSettings page = LoadQxuxPageSettings();
        SetPage(controller, page.printPixelX, page.printPixelY, page.sidePrint);
        WorkBand work;
        work.band = *pBandImage;
        if (const int32_t failed = Prepare1460(work, false, lut, sharpness, colorTable, page.sidePrint != 0); failed != 0) {
          return failed;
        }
        return QxuxResult(controller, controller.SendImagePrint1460(&work.band));
      });
}

QX_API int32_t QX_CALL QXUXSendImagePrint1460Ex(const QXDBandImageParams* pBandImage, const uint8_t* lut,
                                                int16_t sharpness, int16_t colorTable, const QXXPrinterParams* setP,
                                                QXUXCompletionCallback pfncb, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  // The record is made before any check. So every outcome, refusals included, reaches the callback
  // from the job thread as well as the return value. Only a failed allocation skips the record.
  CPrintData* data = new (std::nothrow) CPrintData();
  if (data == nullptr) {
    if (pfncb != nullptr) {
      StartJobThreadWithoutData(&thread_QXUX1460PrintAllocError, reinterpret_cast<void*>(pfncb));
    }
    return Error_MemAllocError;
  }
  g_printDataList.Add(data);
  data->legacyCallback3 = pfncb;
  // A null id is not copied here. IsBadRequest refuses it before usbNo is read.
  if (pIDInfo != nullptr) data->SetIDInfo(pIDInfo);

  int32_t result = 0;
  // usbNo must lie in 0 to 31.
  if (IsBadRequest(pBandImage, pIDInfo, sharpness, colorTable) || setP == nullptr || pIDInfo->usbNo < 0 ||
      pIDInfo->usbNo > 31) {
    result = kQxuxBadValue;
  } else if (GetSeriesID(pIDInfo->printerID) != 4) {
    result = Error_NotSupported;
  } else {
    data->sharpness = sharpness;
    data->SetPrinterParamsX(setP);
    data->colorTable = colorTable;
    // The table goes in first; the band is stored only if that succeeded.
    result = data->SetLUT(lut);
    if (result == 0) result = data->SetBandImage(pBandImage);
  }
  data->errorCode = result;

  // A thread that cannot start turns any result into 1.
  return StartJobThread(&thread_QXUX1460Print, data) ? result : Error_Something;
}
