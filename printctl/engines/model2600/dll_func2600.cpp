#include "engines/model2600/dll_func2600.h"

#include <cstring>

#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/model_tables.h"
#include "link/send_image_print_lock.h"
#include "link/usb_printer_ctrl_base_mtx.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint16_t kMakerVendorId = 0x7F3E;
constexpr const char* kModelText = "MDL:QXW2600D;";

uint16_t ProductIdOf(int16_t printerID) {
  for (const UsbPrinterIDRow& row : UsbPrinterIDTable) {
    if (row.vendorId == kMakerVendorId && row.printerID == static_cast<uint16_t>(printerID)) return row.productId;
  }
  return 0;
}

// A direct command on a link of the record's printer, opened for it when its pipes are not open.
template <class Command>
int32_t RunDirect(const QXDIDinfo* id, CUSBPrinter2600& printer, Command command) {
  CUSBPrinterCtrlBaseMtx link(id->usbNo);
  link.SetPipes(CUSBPrinter2600::kOutPipe, CUSBPrinter2600::kInPipe);
  if (!link.IsBulkHandleOpen(CUSBPrinter2600::kOutPipe) || !link.IsBulkHandleOpen(CUSBPrinter2600::kInPipe)) {
    if (!link.OpenBulk(g_interfaceName.load())) return link.GetLastError();
  }
  const bool ok = command(&link);
  link.CloseBulk();
  return ok ? 0 : printer.GetLastError();
}

// A self-contained command: 0, or its last error with `failLine` logged.
template <class Command>
int32_t SelfContained(const char* failLine, Command command) {
  CUSBPrinter2600 printer;
  if (command(printer)) return 0;
  WriteLog(kLogTrace, "%s", failLine);
  return printer.GetLastError();
}

int32_t ParamCheckNG(const char* function) {
  WriteLog(kLogTrace, "%s Error : ParamCheck NG\r\n", function);
  return Error_FuncParamError;
}

}  // namespace

CDllFunc2600::CDllFunc2600() : CDllFunc(kFamily) {}

CDllFunc2600::~CDllFunc2600() = default;

void CDllFunc2600::SetPrinterModel(int16_t id) {
  SetDeviceID(kMakerVendorId, ProductIdOf(kPrinterID), kModelText);
  if (id != kPrinterID) return;
  modelCode = 95;
  deck = 1;
  subModel = 1;
  options = 0;
}

void CDllFunc2600::PrepareJobContext(JobContext2600* /*context*/) {}

int32_t CDllFunc2600::GetKAIDinfo(QXDIDinfo* rec, PrinterInfo* /*printerInfo*/) {
  if (rec == nullptr) return Error_FuncParamError;
  rec->mediaType = 0xFFFF;
  std::memset(rec->serialNo, 0, sizeof(rec->serialNo));
  CUSBPrinter2600 command;
  if (RunDirect(rec, command, [&](CUSBPrinterCtrlBaseMtx* link) {
        return command.Get_iSerialNumber(link, rec->serialNo, sizeof(rec->serialNo));
      }) != 0) {
    WriteLog(kLogTrace, "GetKAIDinfo Error : Get_iSerialNumber NG\r\n");
  }
  QX4MediaInfo media{};
  const int32_t result =
      RunDirect(rec, command, [&](CUSBPrinterCtrlBaseMtx* link) { return command.GetMediaType(link, &media); });
  if (result == 0) {
    rec->mediaType = static_cast<uint16_t>(media.mediaType);
  } else {
    WriteLog(kLogTrace, "GetKAIDinfo Error : GetMediaType NG\r\n");
  }
  return result;
}

int32_t CDllFunc2600::Func_QXU4CheckPrinter(QXDStatusInfo* st, const QXDIDinfo* id) {
  if (st == nullptr || id == nullptr) return ParamCheckNG("CDllFunc2600::Func_QXU4CheckPrinter");
  SetPrinterModel(id->printerID);
  CUSBPrinter2600 command;
  const int32_t result =
      RunDirect(id, command, [&](CUSBPrinterCtrlBaseMtx* link) { return command.GetPrinterStatus(link, st); });
  // A status read gives the printer's error or warning as its last error while it fills the record.
  return result != 0 ? result : command.GetLastError();
}

int32_t CDllFunc2600::Func_QXU4CheckPaperRemain(QX4PaperRemain* rec, const QXDIDinfo* id) {
  if (rec == nullptr || id == nullptr) return ParamCheckNG("CDllFunc2600::Func_QXU4CheckPaperRemain");
  SetPrinterModel(id->printerID);
  CUSBPrinter2600 command;
  const int32_t result =
      RunDirect(id, command, [&](CUSBPrinterCtrlBaseMtx* link) { return command.GetMediaInfo(link, rec); });
  if (result != 0) WriteLog(kLogTrace, "Func_QXU4CheckPaperRemain Error : GetMediaInfo NG\r\n");
  return result;
}

int32_t CDllFunc2600::Func_QXU4GetMediaType(QX4MediaInfo* rec, const QXDIDinfo* id) {
  if (rec == nullptr || id == nullptr) return ParamCheckNG("CDllFunc2600::Func_QXU4GetMediaType");
  SetPrinterModel(id->printerID);
  CUSBPrinter2600 command;
  const int32_t result =
      RunDirect(id, command, [&](CUSBPrinterCtrlBaseMtx* link) { return command.GetMediaType(link, rec); });
  if (result != 0) WriteLog(kLogTrace, "Func_QXU4GetMediaType Error : GetMediaType NG\r\n");
  return result;
}

int32_t CDllFunc2600::Func_QX14CheckPaperRemain(QX14PaperRemain* rec, const QXDIDinfo* id) {
  if (rec == nullptr || id == nullptr) return ParamCheckNG("CDllFunc2600::Func_QX14CheckPaperRemain");
  SetPrinterModel(id->printerID);
  return SelfContained("Func_QX14CheckPaperRemain Error : GetPaperRemain NG\r\n",
                       [&](CUSBPrinter2600& command) { return command.GetPaperRemain(rec, id); });
}

int32_t CDllFunc2600::Func_QXU4GetTotalPrintCount(int32_t* count, const QXDIDinfo* id) {
  if (count == nullptr || id == nullptr) return ParamCheckNG("CDllFunc2600::Func_QXU4GetTotalPrintCount");
  SetPrinterModel(id->printerID);
  return SelfContained("Func_QXU4GetTotalPrintCount Error : GetTotalPrintCount NG\r\n",
                       [&](CUSBPrinter2600& command) {
                         return command.GetTotalPrintCount(reinterpret_cast<uint32_t*>(count), id);
                       });
}

int32_t CDllFunc2600::Func_QXU4GetTotalPrintCount2(int32_t* count, const QXDIDinfo* id) {
  if (count == nullptr || id == nullptr) return ParamCheckNG("CDllFunc2600::Func_QXU4GetTotalPrintCount2");
  SetPrinterModel(id->printerID);
  return SelfContained("Func_QXU4GetTotalPrintCount2 Error : GetTotalPrintCount2 NG\r\n",
                       [&](CUSBPrinter2600& command) {
                         return command.GetTotalPrintCount2(reinterpret_cast<uint32_t*>(count), id);
                       });
}

int32_t CDllFunc2600::Func_QXU4GetFWInfo(QX4FWInfo* rec, const QXDIDinfo* id) {
  if (rec == nullptr || id == nullptr) return ParamCheckNG("CDllFunc2600::Func_QXU4GetFWInfo");
  SetPrinterModel(id->printerID);
  return SelfContained("Func_QXU4GetFWInfo Error : GetFWInfo NG\r\n",
                       [&](CUSBPrinter2600& command) { return command.GetFWInfo(rec, id); });
}

int32_t CDllFunc2600::Func_QX14GetErrorHistory(void* history, const QXDIDinfo* id) {
  if (history == nullptr || id == nullptr) return ParamCheckNG("CDllFunc2600::Func_QX14GetErrorHistory");
  SetPrinterModel(id->printerID);
  return SelfContained("Func_QX14GetErrorHistory Error : GetErrorHistory NG\r\n", [&](CUSBPrinter2600& command) {
    return command.GetErrorHistory(static_cast<uint8_t*>(history), id);
  });
}

int32_t CDllFunc2600::Func_QXU4PrintJobCancel(const QXDIDinfo* id) {
  if (id == nullptr) return ParamCheckNG("CDllFunc2600::Func_QXU4PrintJobCancel");
  SetPrinterModel(id->printerID);
  if (!LockSendImagePrint(id->usbNo)) {
    WriteLog(kLogTrace, "Func_QXU4PrintJobCancel Error : LockSendImagePrint\r\n");
    return kErrorPortBusy;
  }
  CUSBPrinter2600 command;
  int32_t result = 0;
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
  UnlockSendImagePrint(id->usbNo);
  return result;
}

int32_t CDllFunc2600::Func_QX4FixImageorPrintOut(int32_t printOutflag, const QXDIDinfo* id) {
  static constexpr const char* kName = "CDllFunc2600::Func_QX4FixImageorPrintOut";
  if (id == nullptr) return ParamCheckNG(kName);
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
  } else if (printOutflag < INT16_MIN || printOutflag > INT16_MAX ||
             !command.FixImageorPrintOut(static_cast<int16_t>(printOutflag), id)) {
    WriteLog(kLogTrace, "%s Error : FixImageorPrintOut NG\r\n", kName);
    // A flag that does not fit is no flag of the printer's either.
    result = printOutflag < INT16_MIN || printOutflag > INT16_MAX ? Error_FuncParamError : command.GetLastError();
  }
  UnlockSendImagePrint(id->usbNo);
  return result;
}

QX_PRINTCTL_END
