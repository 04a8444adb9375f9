/*
 * Model 2600's engine outside its print thread. Each query checks its pointers, sets the model's
 * identity, then hands one CUSBPrinter2600 command and its failure log line to SelfContained.
 * Cancel and FixImageorPrintOut act on a job, so they first take the slot's send-image-print lock
 * and answer kErrorPortBusy while a submission holds it. Each of them checks that no menu is
 * shown, runs its command, and releases the lock on every path.
 */
#include "engines/model2600/dll_func2600.h"

#include "engines/binary/binary_engine_queries.h"
#include "link/log_writer.h"
#include "link/send_image_print_lock.h"
#include "link/usb_printer_ctrl_base_mtx.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr const char* kModelText2600 = "MDL:QXW2600D;";

using binary_engine::kMakerVendorId;
using binary_engine::ParamCheckNG;
using binary_engine::ProductIdOf;
using binary_engine::SelfContained;

}  // namespace

CDllFunc2600::CDllFunc2600() : CDllFuncBinary(kFamily) {}

CDllFunc2600::~CDllFunc2600() = default;

// The device ID is set for any printer ID. The model fields 95, 1, 1 and 0 are written only for
// kPrinterID (50), so any other ID leaves them as they were.
void CDllFunc2600::SetPrinterModel(int16_t id) {
  SetDeviceID(kMakerVendorId, ProductIdOf(kPrinterID), kModelText2600);
  if (id != kPrinterID) return;
  modelCode = 95;
  deck = 1;
  subModel = 1;
  options = 0;
}

// This model needs no per-job preparation, so the hook does nothing.
void CDllFunc2600::PrepareJobContext(JobContext2600* /*context*/) {}

int32_t CDllFunc2600::Func_QX14CheckPaperRemain(QX14PaperRemain* rec, const QXDIDinfo* id) {
  if (rec == nullptr || id == nullptr) return ParamCheckNG(kClassName, "Func_QX14CheckPaperRemain");
  SetPrinterModel(id->printerID);
  return SelfContained<CUSBPrinter2600>("Func_QX14CheckPaperRemain Error : GetPaperRemain NG\r\n",
                                        [&](CUSBPrinter2600& command) { return command.GetPaperRemain(rec, id); });
}

int32_t CDllFunc2600::Func_QXU4GetFWInfo(QX4FWInfo* rec, const QXDIDinfo* id) {
  if (rec == nullptr || id == nullptr) return ParamCheckNG(kClassName, "Func_QXU4GetFWInfo");
  SetPrinterModel(id->printerID);
  return SelfContained<CUSBPrinter2600>("Func_QXU4GetFWInfo Error : GetFWInfo NG\r\n",
                                        [&](CUSBPrinter2600& command) { return command.GetFWInfo(rec, id); });
}

int32_t CDllFunc2600::Func_QX14GetErrorHistory(void* history, const QXDIDinfo* id) {
  if (history == nullptr || id == nullptr) return ParamCheckNG(kClassName, "Func_QX14GetErrorHistory");
  SetPrinterModel(id->printerID);
  return SelfContained<CUSBPrinter2600>(
      "Func_QX14GetErrorHistory Error : GetErrorHistory NG\r\n",
      [&](CUSBPrinter2600& command) { return command.GetErrorHistory(static_cast<uint8_t*>(history), id); });
}

int32_t CDllFunc2600::Func_QXU4PrintJobCancel(const QXDIDinfo* id) {
  if (id == nullptr) return ParamCheckNG(kClassName, "Func_QXU4PrintJobCancel");
  SetPrinterModel(id->printerID);
  // The lock is refused while a submission still holds it for its image data; the busy print test
  // sees 104 here.
  if (!LockSendImagePrint(id->usbNo)) {
    WriteLog(kLogTrace, "Func_QXU4PrintJobCancel Error : LockSendImagePrint\r\n");
    return kErrorPortBusy;
  }
  CUSBPrinter2600 command;
  int32_t result = 0;
  // WakeUp and JobCancel run only after the menu check passes. The first failing step's error
  // becomes the result, and the steps after it are skipped.
  if (!command.CheckMenuDisplaying(id)) {
    WriteLog(kLogTrace, "Func_QXU4PrintJobCancel Error : CheckMenu NG\r\n");
    result = command.GetLastError();
  } else if (!command.WakeUp(id)) {
    WriteLog(kLogTrace, "Func_QXU4PrintJobCancel Error : WakeUp NG\r\n");
    result = command.GetLastError();
  } else if (!command.JobCancel(id)) {
    WriteLog(kLogTrace, "Func_QXU4PrintJobCancel Error : JobCancel NG\r\n");
    result = command.GetLastError();
  }
  // Every path that took the lock passes here, so neither a success nor a failure leaves it held.
  UnlockSendImagePrint(id->usbNo);
  return result;
}

int32_t CDllFunc2600::Func_QX4FixImageorPrintOut(int32_t printOutflag, const QXDIDinfo* id) {
  static constexpr const char* kName = "CDllFunc2600::Func_QX4FixImageorPrintOut";
  if (id == nullptr) return ParamCheckNG(kClassName, "Func_QX4FixImageorPrintOut");
  SetPrinterModel(id->printerID);
  if (!LockSendImagePrint(id->usbNo)) {
    WriteLog(kLogTrace, "%s Error : LockSendImagePrint\r\n", kName);
    return kErrorPortBusy;
  }
  CUSBPrinter2600 command;
  int32_t result = 0;
  if (!command.CheckMenuDisplaying(id)) {
    WriteLog(kLogTrace, "%s Error : CheckMenu NG\r\n", kName);
    result = command.GetLastError();
  } else if (!binary_engine::FixImageorPrintOut(command, printOutflag, id, &result)) {
    WriteLog(kLogTrace, "%s Error : FixImageorPrintOut NG\r\n", kName);
  }
  UnlockSendImagePrint(id->usbNo);
  return result;
}

QX_PRINTCTL_END
