/*
 * Model 52's construction, its model setup and its one-command exports. Each export first checks
 * its pointers, logging and failing through ParamCheckNG, then calls SetPrinterModel with the
 * record's printerID before any command runs. SelfContained runs a lambda holding the single
 * CUSBPrinter52 command, logging the given text on failure. Cancel and FixImageorPrintOut hold the
 * port's send-image lock around their command, returning kErrorPortBusy when it cannot be taken,
 * and unlock it on both outcomes.
 */
#include "engines/model52/dll_func52.h"

#include "engines/binary/binary_engine_queries.h"
#include "link/log_writer.h"
#include "link/send_image_print_lock.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr const char* kModelText52 = "MDL:QXD52;";

using binary_engine::kMakerVendorId;
using binary_engine::ParamCheckNG;
using binary_engine::ProductIdOf;
using binary_engine::SelfContained;

}  // namespace

// The base engine gets the family number kFamily, 20.
CDllFunc52::CDllFunc52() : CDllFuncBinary(kFamily) {}

CDllFunc52::~CDllFunc52() = default;

void CDllFunc52::SetPrinterModel(int16_t id) {
  // The device ID is always set from kPrinterID, not from id; the fields below change only when id
  // is 45, and any other id leaves them as they were.
  SetDeviceID(kMakerVendorId, ProductIdOf(kPrinterID), kModelText52);
  if (id != kPrinterID) return;
  modelCode = 95;
  // deck is also the group number the pre-processing passes to the job list's held-group calls.
  deck = 1;  // the printer's one held group
  subModel = 1;
  options = 0;
}

// Model 52 adds nothing to a job's context here.
void CDllFunc52::PrepareJobContext(JobContext52* /*context*/) {}

int32_t CDllFunc52::Func_QXU52GetFWInfo(QX52FWInfo* rec, const QXDIDinfo* id) {
  if (rec == nullptr || id == nullptr) return ParamCheckNG(kClassName, "Func_QXU52GetFWInfo");
  SetPrinterModel(id->printerID);
  return SelfContained<CUSBPrinter52>("Func_QXU52GetFWInfo Error : GetFWInfo NG\r\n",
                                      [&](CUSBPrinter52& command) { return command.GetFWInfo(rec, id); });
}

int32_t CDllFunc52::Func_QX52GetErrorHistory(void* history, const QXDIDinfo* id) {
  if (history == nullptr || id == nullptr) return ParamCheckNG(kClassName, "Func_QX52GetErrorHistory");
  SetPrinterModel(id->printerID);
  return SelfContained<CUSBPrinter52>(
      "Func_QX52GetErrorHistory Error : GetErrorHistory NG\r\n",
      [&](CUSBPrinter52& command) { return command.GetErrorHistory(static_cast<uint8_t*>(history), id); });
}

int32_t CDllFunc52::Func_QXU4CheckInkSkip(void* out, const QXDIDinfo* id) {
  if (out == nullptr || id == nullptr) return ParamCheckNG(kClassName, "Func_QXU4CheckInkSkip");
  SetPrinterModel(id->printerID);
  return SelfContained<CUSBPrinter52>("Func_QXU4CheckInkSkip Error : CheckInkSkip NG\r\n",
                                      [&](CUSBPrinter52& command) { return command.CheckInkSkip(out, id); });
}

int32_t CDllFunc52::Func_QXU4InkSkip(const QXDIDinfo* id) {
  if (id == nullptr) return ParamCheckNG(kClassName, "Func_QXU4InkSkip");
  SetPrinterModel(id->printerID);
  return SelfContained<CUSBPrinter52>("Func_QXU4InkSkip Error : InkSkip NG\r\n",
                                      [&](CUSBPrinter52& command) { return command.InkSkip(id); });
}

int32_t CDllFunc52::Func_QXU4PrintJobCancel(const QXDIDinfo* id) {
  if (id == nullptr) return ParamCheckNG(kClassName, "Func_QXU4PrintJobCancel");
  SetPrinterModel(id->printerID);
  // When the lock cannot be taken, the cancel command is never sent.
  if (!LockSendImagePrint(id->usbNo)) {
    WriteLog(kLogTrace, "Func_QXU4PrintJobCancel Error : LockSendImagePrint\r\n");
    return kErrorPortBusy;
  }
  const int32_t result = SelfContained<CUSBPrinter52>("Func_QXU4PrintJobCancel Error : JobCancel NG\r\n",
                                                      [&](CUSBPrinter52& command) { return command.JobCancel(id); });
  // The unlock comes after the command whatever its result, so a failed cancel still frees the
  // port.
  UnlockSendImagePrint(id->usbNo);
  return result;
}

int32_t CDllFunc52::Func_QX4FixImageorPrintOut(int32_t printOutflag, const QXDIDinfo* id) {
  static constexpr const char* kName = "CDllFunc52::Func_QX4FixImageorPrintOut";
  if (id == nullptr) return ParamCheckNG(kClassName, "Func_QX4FixImageorPrintOut");
  SetPrinterModel(id->printerID);
  if (!LockSendImagePrint(id->usbNo)) {
    WriteLog(kLogTrace, "%s Error : LockSendImagePrint\r\n", kName);
    return kErrorPortBusy;
  }
  CUSBPrinter52 command;
  // result starts at 0 and is only what FixImageorPrintOut writes into it; a false return is
  // logged but does not change the value returned.
  int32_t result = 0;
  if (!binary_engine::FixImageorPrintOut(command, printOutflag, id, &result)) {
    WriteLog(kLogTrace, "%s Error : FixImageorPrintOut NG\r\n", kName);
  }
  UnlockSendImagePrint(id->usbNo);
  return result;
}

QX_PRINTCTL_END
