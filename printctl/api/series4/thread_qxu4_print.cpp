/*
 * Runs a 4-series print job from its CPrintData on the job's own thread, and reports the result to
 * the caller's callback when there is one. RunQxu4Job first returns any check result the call
 * stored. Otherwise it refuses when the print frames or the printer's memory are taken. If not
 * refused, it opens the printer, sends the parameters, clears memory when asked, and prepares and
 * sends the band. It then flags the frame the data took while it waits for the print-out.
 * thread_QXU4Print frees the record before calling back, and thread_QXU4PrintAllocError reports a
 * job whose record could not be allocated.
 */
#include "api/series4/thread_qxu4_print.h"

#include <new>

#include "api/series4/qxu4_controller.h"
#include "api/series4/qxu4_image_prep.h"
#include "engines/job_threads.h"
#include "engines/print_data.h"
#include "link/model_tables.h"
#include "link/print_frame_table.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr int16_t kSeries7 = 7;

// 1 when the failure came after the print-out had gone to the printer.
int32_t PrintFlagOf(const CUSBPrinterCtrl4k& controller) { return controller.printedOut != 0 ? 1 : 0; }

// Whether the print frames other jobs have flagged leave no room for this one.
bool AreFramesRefused(int16_t usbNo, uint16_t before, bool needsFreeMemory) {
  if (IsPrintFrameBusy(usbNo, kPrintFrameBoth) != 0) return true;
  const bool oneBusy = IsPrintFrameBusy(usbNo, 1) != 0 || IsPrintFrameBusy(usbNo, 2) != 0;
  // With one frame flagged, the job is refused if it needs free memory or if the memory status
  // shows no frame in use.
  return oneBusy && (needsFreeMemory || (before & kMemoryFrames) == 0);
}

}  // namespace

int32_t RunQxu4Job(CPrintData& data, int32_t* printFlag) {
  *printFlag = 0;
  // A refusal by the call's checks is reported without the printer ever being opened.
  if (data.errorCode != Error_NoError) return data.errorCode;
  const QXDIDinfo id = data.idInfo;
  const QX4PrinterParams& params = data.printerParams4;
  // Another process's jobs may hold both frames: refused before the printer is even opened.
  if (IsPrintFrameBusy(id.usbNo, kPrintFrameBoth) != 0) return Error_Printing_Busy;

  auto* controller = new (std::nothrow) CUSBPrinterCtrl4k(id.usbNo);
  if (controller == nullptr) return Error_MemAllocError;
  // Owned by the record from here and reset by the thread after the run, so no early return below
  // has to free it.
  data.ctrl4k.reset(controller);
  OpenOptions4k options;
  options.keepControl = true;
  if (const Opened4k opened = OpenChecked4k(*controller, id, options); opened.failed != OpenStep4k::kNone) {
    return opened.result;
  }
  // Fine mode needs the printer's memory free, except on series 7.
  const bool needsFreeMemory = GetSeriesID(id.printerID) != kSeries7 && params.printMode == kPrintModeFine;

  uint16_t before = 0;
  if (!controller->ReleaseMemory() || !controller->GetMemoryStatusData(&before)) return controller->GetLastError();
  if (IsMemoryRefused(before, needsFreeMemory) || AreFramesRefused(id.usbNo, before, needsFreeMemory)) {
    return Error_Printing_Busy;
  }

  if (!controller->SendPrinterParams4k(&params, id.printerID)) return controller->GetLastError();
  if (data.memClear != 0) {
    const bool cleared = controller->MemoryClear();
    plat::Sleep(kMemoryClearPause);
    if (!cleared) return controller->GetLastError();
  }
  ImagePrep4k prep;
  prep.lut = data.lutCopy.get();
  prep.colorTable = data.colorTable;
  prep.sharpness2 = data.sharpness2;
  prep.level = data.sharpness;
  const int32_t sent = PrepareAndSend4k(*controller, data.band, true, prep);
  // Control is closed after the send, whether the send failed or not.
  controller->CloseControl();
  if (sent != Error_NoError) {
    *printFlag = PrintFlagOf(*controller);
    return sent;
  }

  if (const int32_t status = controller->ReadStatus(nullptr);
      status != Error_NoError && status != CUSBPrinterCtrl4k::kStatusWarning) {
    return status;
  }
  uint16_t after = 0;
  if (!controller->GetMemoryStatusData(&after)) return controller->GetLastError();
  // The frame the data took follows from how the memory status changed over the send.
  const int32_t kind = GetPrintFrameKind(static_cast<uint8_t>(before), static_cast<uint8_t>(after));
  if (!SetPrintFrameBusy(id.usbNo, kind, 1)) return Error_Something;
  const bool printed = controller->PrintOutAndWait(before, id.printerID);
  // Cleared whatever the print-out's outcome, so a failed job leaves no frame flagged.
  SetPrintFrameBusy(id.usbNo, kind, 0);
  if (printed) return Error_NoError;
  *printFlag = PrintFlagOf(*controller);
  return controller->GetLastError();
}

uint32_t thread_QXU4Print(void* arg) {
  auto* data = static_cast<CPrintData*>(arg);
  if (data == nullptr) return 0;
  int32_t printFlag = 0;
  const int32_t result = RunQxu4Job(*data, &printFlag);
  data->ctrl4k.reset();
  // Read before the job is freed with its record.
  const QX4PrintCallback callback = data->legacyCallback;
  const int16_t usbNo = data->idInfo.usbNo;
  // Passed through uint16_t, so a job number of -1 is reported as 65535.
  const int32_t jobNo = static_cast<uint16_t>(data->jobNo);
  FreeJobThreadData(data);
  if (callback != nullptr && MayCallJobCallback()) callback(result, printFlag, usbNo, jobNo);
  EndJobThread();
  return 0;
}

uint32_t thread_QXU4PrintAllocError(void* arg) {
  const auto callback = reinterpret_cast<QX4PrintCallback>(arg);
  // No record exists, so the usbNo and the job number are both reported as -1.
  if (callback != nullptr && MayCallJobCallback()) callback(Error_MemAllocError, 0, -1, -1);
  CancelJobThread(nullptr);
  return 0;
}

QX_PRINTCTL_END
