// The submission of a model 2600 print: the job is checked, the printer must show no menu and take
// the job now, the printer's next job number is read, the job is registered in the shared job list
// and copied into a print data of its own, and its thread is started holding the send lock.
#include <new>

#include "clock.h"
#include "engines/engine_globals.h"
#include "engines/job_threads.h"
#include "engines/model2600/dll_func2600.h"
#include "engines/print_data.h"
#include "engines/print_data_list.h"
#include "engines/record_checks.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/model2600/usb_printer_binary.h"
#include "link/qxa_record_versions.h"
#include "link/send_image_print_lock.h"
#include "link/usb_no.h"
#include "link/usb_printer_ctrl_base_mtx.h"
#include "thread.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr const char* kName = "CDllFunc2600::Func_QXUASendImagePrint";
constexpr int32_t kErrorMemoryRefused = 204;
constexpr int32_t kErrorCannotTake = 1008;
constexpr int32_t kPrinting = 102;

// The printer's next job number, over a link of its own.
int32_t ReadPrinterJobNo(int16_t usbNo, int32_t* jobNo) {
  CUSBPrinterCtrlBaseMtx link(usbNo);
  link.SetPipes(CUSBPrinter2600::kOutPipe, CUSBPrinter2600::kInPipe);
  if (!link.OpenBulk(g_interfaceName.load(), CDllFunc2600::kOpenTimeout)) return link.GetLastError();
  CUSBPrinter2600 command;
  const bool ok = command.GetJobNoFromPrinter(&link, jobNo);
  link.CloseBulk();
  return ok ? 0 : command.GetLastError();
}

}  // namespace

int32_t CDllFunc2600::CheckStatusBeforeSendImage(CUSBPrinterCtrlBaseMtx* port, CUSBPrinter2600* printer,
                                                 const QXAPrinterParams* setP, const QXAImageEffectParams* piep,
                                                 int32_t timeOut) {
  if (port == nullptr || printer == nullptr || setP == nullptr || piep == nullptr) return Error_FuncParamError;
  const uint32_t start = plat::GetTickCount();
  for (;;) {
    if (!port->OpenBulk(g_interfaceName.load(), kOpenTimeout)) return port->GetLastError();
    PrinterErrorInfo info{};
    if (!printer->GetPrinterErrorInfo(port, &info)) {
      port->CloseBulk();
      return printer->GetLastError();
    }
    const int32_t code = info.bytes[0] << 8 | info.bytes[1];
    MemoryStatus memory{};
    if (code == 0 && !printer->GetMemoryStatus(port, setP, piep, &memory)) {
      port->CloseBulk();
      return printer->GetLastError();
    }
    port->CloseBulk();
    if (code != 0 && code != kPrinting) return code;
    if (code == 0) {
      if (memory.state == 0) {
        if (memory.detail == 0) return Error_NoError;
        return memory.detail == 0xFF ? Error_FuncParamError : kErrorCannotTake;
      }
      if (memory.state == 2) return kErrorMemoryRefused;
      if (memory.state == 0xFF) return Error_FuncParamError;
    }
    // The printer asks to wait.
    if (timeOut >= 0 && WaitExpired(start, plat::GetTickCount(), static_cast<uint32_t>(timeOut))) return kPrinting;
    plat::Sleep(kPrinterPoll);
  }
}

int32_t CDllFunc2600::Func_QXUASendImagePrint(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                              const QXAImageEffectParams* piep, int32_t memClear,
                                              PrintCompletionCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo) {
  // Older records end before the later fields: every field is read from copies as long as the caller's.
  const QXAPrinterParams params = setP != nullptr ? VersionedCopy(setP) : QXAPrinterParams{};
  const QXAImageEffectParams effect = piep != nullptr ? VersionedCopy(piep) : QXAImageEffectParams{};
  if (pIDInfo == nullptr || !IsUsbNo(pIDInfo->usbNo) || !CheckQXDBandImageParams(pBandImage) || setP == nullptr ||
      !CheckQXAPrinterParams(&params, pIDInfo->printerID) || piep == nullptr || !CheckQXAImageEffectParams(&effect) ||
      params.printPixel[0] < pBandImage->bounds.right || params.printPixel[1] < pBandImage->bounds.bottom) {
    WriteLog(kLogTrace, "%s Error : CheckParam NG\r\n", kName);
    return Error_FuncParamError;
  }
  const int16_t slot = pIDInfo->usbNo;
  if (!LockSendImagePrint(slot)) {
    WriteLog(kLogTrace, "%s Error : LockSendImagePrint\r\n", kName);
    return kPrinting;
  }
  const auto unlocked = [slot](int32_t result) {
    UnlockSendImagePrint(slot);
    return result;
  };
  SetPrinterModel(pIDInfo->printerID);
  CUSBPrinterCtrlBaseMtx link(slot);
  link.SetPipes(CUSBPrinter2600::kOutPipe, CUSBPrinter2600::kInPipe);
  CUSBPrinter2600 command;
  if (!command.CheckMenuDisplaying(pIDInfo)) {
    WriteLog(kLogTrace, "%s Error : CheckMenu NG\r\n", kName);
    return unlocked(command.GetLastError());
  }
  if (const int32_t result = CheckStatusBeforeSendImage(&link, &command, &params, &effect, 0); result != 0) {
    WriteLog(kLogTrace, "%s Error : CheckStatusBeforeSendImage NG\r\n", kName);
    return unlocked(result);
  }
  int32_t printerJobNo = 0;
  if (const int32_t result = ReadPrinterJobNo(slot, &printerJobNo); result != 0) {
    WriteLog(kLogTrace, "%s Error : GetJobNoFromPrinter NG\r\n", kName);
    return unlocked(result);
  }
  const int32_t kind = params.printPixel[0];
  int32_t seqId = -1;
  if (!g_printJobInfoList.Register_2600(slot, static_cast<int32_t>(deck), &kind, &seqId)) {
    WriteLog(kLogTrace, "%s Error : Register_2600 NG\r\n", kName);
    return unlocked(kPrinting);
  }
  CPrintData* data = new (std::nothrow) CPrintData();
  const auto abandon = [&](int32_t result) {
    g_printJobInfoList.DeleteJob(slot, seqId);
    if (data != nullptr) g_printDataList.Remove(data);
    // The print data's own code for a missing argument is none the callers know.
    return unlocked(result == kPrintDataBadArgument ? Error_FuncParamError : result);
  };
  if (data == nullptr) {
    WriteLog(kLogTrace, "%s Error : MemoryAlloc NG\r\n", kName);
    return abandon(Error_MemAllocError);
  }
  g_printDataList.Add(data);
  data->jobSeqId = seqId;
  data->printerJobNo = printerJobNo;
  if (const int32_t result = SetParamToPrintDataA(data, &params, &effect, memClear, pfncb, nJid, pIDInfo);
      result != Error_NoError) {
    WriteLog(kLogTrace, "%s Error : SetParamToPrintDataA NG\r\n", kName);
    return abandon(result);
  }
  if (const int32_t result = data->SetBandImage(pBandImage); result != Error_NoError) {
    WriteLog(kLogTrace, "%s Error : SetBandImage NG\r\n", kName);
    return abandon(result);
  }
  // Counted before it starts, so that a detach never misses a thread about to run.
  AddJobThread(data);
  const plat::Handle thread = plat::BeginThread(&CDllFunc2600::PrintThreadA, data, nullptr);
  if (thread == plat::kInvalidHandle) {
    CancelJobThread(data);
    WriteLog(kLogTrace, "%s Error : _beginthreadex NG", kName);
    return abandon(Error_Something);
  }
  plat::CloseHandle(thread);
  return Error_NoError;
}

QX_PRINTCTL_END
