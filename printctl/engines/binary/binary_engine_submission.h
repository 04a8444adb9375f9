// The submission of a binary engine's print: the job is checked, the printer must take the job now,
// the printer's next job number is read, the job is registered in the shared job list and copied into
// a print data of its own, and its thread is started holding the send lock. Included only where an
// engine is instantiated.
#pragma once

#include <new>
#include <string>

#include "engines/binary/binary_engine.h"
#include "engines/binary/binary_engine_queries.h"
#include "engines/engine_globals.h"
#include "engines/job_threads.h"
#include "engines/print_data.h"
#include "engines/print_data_list.h"
#include "engines/record_checks.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/qxa_record_versions.h"
#include "link/send_image_print_lock.h"
#include "link/usb_no.h"
#include "link/usb_printer_ctrl_base_mtx.h"
#include "platform/clock.h"
#include "platform/thread.h"

QX_PRINTCTL_BEGIN

template <class Engine, class Printer>
int32_t CDllFuncBinary<Engine, Printer>::CheckStatusBeforeSendImage(CUSBPrinterCtrlBaseMtx* port, Printer* printer,
                                                                   const QXAPrinterParams* setP,
                                                                   const QXAImageEffectParams* piep,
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
    int32_t verdict = Engine::ErrorInfoVerdict(info.bytes[0] << 8 | info.bytes[1]);
    if (verdict == 0) {
      MemoryStatus memory{};
      if (!printer->GetMemoryStatus(port, setP, piep, &memory)) {
        port->CloseBulk();
        return printer->GetLastError();
      }
      verdict = Engine::MemoryVerdict(memory);
    }
    port->CloseBulk();
    if (verdict != kAskAgain) return verdict;
    if (timeOut >= 0 && WaitExpired(start, plat::GetTickCount(), static_cast<uint32_t>(timeOut))) {
      return Error_Printing_Busy;
    }
    plat::Sleep(kPrinterPoll);
  }
}

template <class Engine, class Printer>
int32_t CDllFuncBinary<Engine, Printer>::Func_QXUASendImagePrint(const QXAPrinterParams* setP,
                                                                const QXDBandImageParams* pBandImage,
                                                                const QXAImageEffectParams* piep, int32_t memClear,
                                                                PrintCompletionCallback pfncb, int32_t nJid,
                                                                const QXDIDinfo* pIDInfo) {
  const std::string name = std::string(Engine::kClassName) + "::Func_QXUASendImagePrint";
  const char* kName = name.c_str();
  // Older records end before the later fields: every field is read from copies as long as the caller's.
  const QXAPrinterParams params = setP != nullptr ? VersionedCopy(setP) : QXAPrinterParams{};
  const QXAImageEffectParams effect = piep != nullptr ? VersionedCopy(piep) : QXAImageEffectParams{};
  // The image header carries the band's place as unsigned words: a band left of or above the print area
  // lies outside it as surely as one beyond its right or bottom edge.
  if (pIDInfo == nullptr || !IsUsbNo(pIDInfo->usbNo) || !CheckQXDBandImageParams(pBandImage) || setP == nullptr ||
      !CheckQXAPrinterParams(&params, pIDInfo->printerID) || piep == nullptr || !CheckQXAImageEffectParams(&effect) ||
      pBandImage->bounds.left < 0 || pBandImage->bounds.top < 0 || params.printPixel[0] < pBandImage->bounds.right ||
      params.printPixel[1] < pBandImage->bounds.bottom) {
    WriteLog(kLogTrace, "%s Error : CheckParam NG\r\n", kName);
    return Error_FuncParamError;
  }
  const int16_t slot = pIDInfo->usbNo;
  if (!LockSendImagePrint(slot)) {
    WriteLog(kLogTrace, "%s Error : LockSendImagePrint\r\n", kName);
    return Error_Printing_Busy;
  }
  const auto unlocked = [slot](int32_t result) {
    UnlockSendImagePrint(slot);
    return result;
  };
  Self().SetPrinterModel(pIDInfo->printerID);
  CUSBPrinterCtrlBaseMtx link(slot);
  link.SetPipes(Printer::kOutPipe, Printer::kInPipe);
  Printer command;
  if (const int32_t result = Self().CheckBeforeSubmit(&link, &command, params, effect, pIDInfo); result != 0) {
    return unlocked(result);
  }
  int32_t printerJobNo = 0;
  if (const int32_t result = binary_engine::ReadPrinterJobNo<Printer>(slot, kOpenTimeout, &printerJobNo);
      result != 0) {
    WriteLog(kLogTrace, "%s Error : GetJobNoFromPrinter NG\r\n", kName);
    return unlocked(result);
  }
  int32_t seqId = -1;
  if (!Self().RegisterJob(slot, params, &seqId)) {
    WriteLog(kLogTrace, "%s Error : %s NG\r\n", kName, Engine::kRegisterName);
    return unlocked(Error_Printing_Busy);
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
  const plat::Handle thread = plat::BeginThread(&Engine::PrintThreadA, data, nullptr);
  if (thread == plat::kInvalidHandle) {
    CancelJobThread(data);
    WriteLog(kLogTrace, "%s Error : _beginthreadex NG", kName);
    return abandon(Error_Something);
  }
  plat::CloseHandle(thread);
  return Error_NoError;
}

QX_PRINTCTL_END
