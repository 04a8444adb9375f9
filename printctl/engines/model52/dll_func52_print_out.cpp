// A partly filled sheet printed now, or its held images given up. The printer itself is not asked:
// the held images' threads do the work, and the send lock keeps new prints out until they have.
#include "engines/job_status23.h"
#include "engines/layout_job_values.h"
#include "engines/model52/dll_func52.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/send_image_print_lock.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr const char* kPrintOutName = "CDllFunc52::Func_QXU3PrintOutorClear";

// What is left of the overall bound at `now`: 0 once it has passed.
uint32_t Remaining(uint32_t start, uint32_t now, uint32_t limit) {
  return WaitExpired(start, now, limit) ? 0 : limit - (now - start);
}

}  // namespace

int32_t CDllFunc52::Func_QXU3PrintOutorClear(int32_t value, const QXDIDinfo* id) {
  if (id == nullptr) {
    WriteLog(kLogTrace, "%s Error : ParamCheck NG\r\n", kPrintOutName);
    return Error_FuncParamError;
  }
  if (!LockSendImagePrint(id->usbNo)) {
    WriteLog(kLogTrace, "%s Error : LockSendImagePrint\r\n", kPrintOutName);
    return kErrorPortBusy;
  }
  SetPrinterModel(id->printerID);
  usbNo = id->usbNo;
  const int32_t group = static_cast<int32_t>(deck);
  g_printJobInfoList.FinalizeReqLatestJob(usbNo, group, value != 0 ? kHeldGroupPrintNow : kHeldGroupGiveUp);
  // Held images that never leave must not keep the printer's send lock, and the caller, forever.
  int32_t result = Error_NoError;
  const uint32_t start = plat::GetTickCount();
  if (!g_printJobInfoList.WaitForHeldJobDeleted(usbNo, group, kPrintOutorClearLimit)) {
    WriteLog(kLogTrace, "%s WaitForHeldJobDeleted Timeout", kPrintOutName);
    result = kPrintOutorClearLimitError;
  } else if (!g_printJobInfoList.WaitForLastPrintJobStatus(
                 usbNo, -1, kJobSent, Remaining(start, plat::GetTickCount(), kPrintOutorClearLimit),
                 kJobStatusPollMs)) {
    WriteLog(kLogTrace, "%s WaitForLastPrintJobStatus Timeout", kPrintOutName);
    result = kPrintOutorClearLimitError;
  }
  UnlockSendImagePrint(usbNo);
  return result;
}

QX_PRINTCTL_END
