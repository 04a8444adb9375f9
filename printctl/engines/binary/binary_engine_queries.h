// The queries of the binary engines, thin wrappers around the command set: included only where an
// engine is instantiated.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "engines/binary/binary_engine.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/model_tables.h"
#include "link/usb_printer_ctrl_base_mtx.h"

QX_PRINTCTL_BEGIN

namespace binary_engine {

inline constexpr uint16_t kMakerVendorId = 0x7F3E;

// The model's product id in the table of USB ids.
inline uint16_t ProductIdOf(int16_t printerID) {
  // Only rows of kMakerVendorId count; the ID is compared as unsigned 16 bits, so -1 matches only
  // a row holding 0xFFFF.
  for (const UsbPrinterIDRow& row : UsbPrinterIDTable) {
    if (row.vendorId == kMakerVendorId && row.printerID == static_cast<uint16_t>(printerID)) return row.productId;
  }
  // No matching row gives 0.
  return 0;
}

// A direct command on a link of the record's printer, opened for it when its pipes are not open.
template <class Printer, class Command>
int32_t RunDirect(const QXDIDinfo* id, Printer& printer, Command command) {
  CUSBPrinterCtrlBaseMtx link(id->usbNo);
  link.SetPipes(Printer::kOutPipe, Printer::kInPipe);
  // The bulk pipes are opened only when one of the two is not open yet; either way they are closed
  // after the command.
  if (!link.IsBulkHandleOpen(Printer::kOutPipe) || !link.IsBulkHandleOpen(Printer::kInPipe)) {
    if (!link.OpenBulk(g_interfaceName.load())) return link.GetLastError();
  }
  const bool ok = command(&link);
  link.CloseBulk();
  // A failed command gives the command set's last error, not the link's.
  return ok ? 0 : printer.GetLastError();
}

// A self-contained command: 0, or its last error with `failLine` logged.
template <class Printer, class Command>
int32_t SelfContained(const char* failLine, Command command) {
  // A fresh command set per call, so its last error belongs to this command alone.
  Printer printer;
  if (command(printer)) return 0;
  WriteLog(kLogTrace, "%s", failLine);
  return printer.GetLastError();
}

// The printer's held image printed (1) or kept (0): false with `result` set when that fails; a flag
// that does not fit the command's 16 bits is no flag of the printer's either.
template <class Printer>
bool FixImageorPrintOut(Printer& command, int32_t flag, const QXDIDinfo* id, int32_t* result) {
  // Checked before narrowing: 40000 would wrap to -25536, so it is refused as a parameter error.
  if (flag < INT16_MIN || flag > INT16_MAX) {
    *result = Error_FuncParamError;
    return false;
  }
  if (command.FixImageorPrintOut(static_cast<int16_t>(flag), id)) return true;
  *result = command.GetLastError();
  return false;
}

// The printer's next job number, over a link of its own.
template <class Printer>
int32_t ReadPrinterJobNo(int16_t usbNo, uint32_t openTimeout, int32_t* jobNo) {
  CUSBPrinterCtrlBaseMtx link(usbNo);
  link.SetPipes(Printer::kOutPipe, Printer::kInPipe);
  // Unlike RunDirect, the pipes are always opened here, with the caller's open time-out.
  if (!link.OpenBulk(g_interfaceName.load(), openTimeout)) return link.GetLastError();
  Printer command;
  const bool ok = command.GetJobNoFromPrinter(&link, jobNo);
  link.CloseBulk();
  return ok ? 0 : command.GetLastError();
}

// The shared answer to a missing argument: the engine and operation are logged, and the result is
// a parameter error.
inline int32_t ParamCheckNG(const char* engine, const char* operation) {
  WriteLog(kLogTrace, "%s::%s Error : ParamCheck NG\r\n", engine, operation);
  return Error_FuncParamError;
}

}  // namespace binary_engine

template <class Engine, class Printer>
int32_t CDllFuncBinary<Engine, Printer>::GetKAIDinfo(QXDIDinfo* rec, PrinterInfo* /*printerInfo*/) {
  if (rec == nullptr) return Error_FuncParamError;
  // The defaults 0xFFFF and an all-zero serial stay in the record when the matching read fails.
  rec->mediaType = 0xFFFF;
  std::memset(rec->serialNo, 0, sizeof(rec->serialNo));
  Printer command;
  // A failed serial read is only logged; the result returned is that of the media type read.
  if (binary_engine::RunDirect(rec, command, [&](CUSBPrinterCtrlBaseMtx* link) {
        return command.Get_iSerialNumber(link, rec->serialNo, sizeof(rec->serialNo));
      }) != 0) {
    WriteLog(kLogTrace, "GetKAIDinfo Error : Get_iSerialNumber NG\r\n");
  }
  QX4MediaInfo media{};
  const int32_t result = binary_engine::RunDirect(
      rec, command, [&](CUSBPrinterCtrlBaseMtx* link) { return command.GetMediaType(link, &media); });
  if (result == 0) {
    // Narrowed into the record's 16-bit field.
    rec->mediaType = static_cast<uint16_t>(media.mediaType);
  } else {
    WriteLog(kLogTrace, "GetKAIDinfo Error : GetMediaType NG\r\n");
  }
  return result;
}

// The engine's model is set from the record before the status read, as in every query below.
template <class Engine, class Printer>
int32_t CDllFuncBinary<Engine, Printer>::Func_QXU4CheckPrinter(QXDStatusInfo* st, const QXDIDinfo* id) {
  if (st == nullptr || id == nullptr) return binary_engine::ParamCheckNG(Engine::kClassName, "Func_QXU4CheckPrinter");
  Self().SetPrinterModel(id->printerID);
  Printer command;
  const int32_t result = binary_engine::RunDirect(
      id, command, [&](CUSBPrinterCtrlBaseMtx* link) { return command.GetPrinterStatus(link, st); });
  // A status read gives the printer's error or warning as its last error while it fills the record.
  return result != 0 ? result : command.GetLastError();
}

// The paper remaining read is logged on failure; its result goes to the caller unchanged.
template <class Engine, class Printer>
int32_t CDllFuncBinary<Engine, Printer>::Func_QXU4CheckPaperRemain(QX4PaperRemain* rec, const QXDIDinfo* id) {
  if (rec == nullptr || id == nullptr) {
    return binary_engine::ParamCheckNG(Engine::kClassName, "Func_QXU4CheckPaperRemain");
  }
  Self().SetPrinterModel(id->printerID);
  Printer command;
  const int32_t result = binary_engine::RunDirect(
      id, command, [&](CUSBPrinterCtrlBaseMtx* link) { return command.GetMediaInfo(link, rec); });
  if (result != 0) WriteLog(kLogTrace, "Func_QXU4CheckPaperRemain Error : GetMediaInfo NG\r\n");
  return result;
}

// Same shape as the paper query, filling the caller's media record directly.
template <class Engine, class Printer>
int32_t CDllFuncBinary<Engine, Printer>::Func_QXU4GetMediaType(QX4MediaInfo* rec, const QXDIDinfo* id) {
  if (rec == nullptr || id == nullptr) return binary_engine::ParamCheckNG(Engine::kClassName, "Func_QXU4GetMediaType");
  Self().SetPrinterModel(id->printerID);
  Printer command;
  const int32_t result = binary_engine::RunDirect(
      id, command, [&](CUSBPrinterCtrlBaseMtx* link) { return command.GetMediaType(link, rec); });
  if (result != 0) WriteLog(kLogTrace, "Func_QXU4GetMediaType Error : GetMediaType NG\r\n");
  return result;
}

// The counter is written through an unsigned 32-bit view, so a count above INT32_MAX reads as
// negative through the int32_t pointer.
template <class Engine, class Printer>
int32_t CDllFuncBinary<Engine, Printer>::Func_QXU4GetTotalPrintCount(int32_t* count, const QXDIDinfo* id) {
  if (count == nullptr || id == nullptr) {
    return binary_engine::ParamCheckNG(Engine::kClassName, "Func_QXU4GetTotalPrintCount");
  }
  Self().SetPrinterModel(id->printerID);
  return binary_engine::SelfContained<Printer>(
      "Func_QXU4GetTotalPrintCount Error : GetTotalPrintCount NG\r\n",
      [&](Printer& command) { return command.GetTotalPrintCount(reinterpret_cast<uint32_t*>(count), id); });
}

// Same as the first counter, with the command set's second total count.
template <class Engine, class Printer>
int32_t CDllFuncBinary<Engine, Printer>::Func_QXU4GetTotalPrintCount2(int32_t* count, const QXDIDinfo* id) {
  if (count == nullptr || id == nullptr) {
    return binary_engine::ParamCheckNG(Engine::kClassName, "Func_QXU4GetTotalPrintCount2");
  }
  Self().SetPrinterModel(id->printerID);
  return binary_engine::SelfContained<Printer>(
      "Func_QXU4GetTotalPrintCount2 Error : GetTotalPrintCount2 NG\r\n",
      [&](Printer& command) { return command.GetTotalPrintCount2(reinterpret_cast<uint32_t*>(count), id); });
}

// pChanged is cleared whenever it is given, even when pIDInfo is missing, so a rejected call still
// reports no change.
template <class Engine, class Printer>
bool CDllFuncBinary<Engine, Printer>::SettingArgumentsGiven(const char* name, int32_t* pChanged,
                                                           const QXDIDinfo* pIDInfo) {
  if (pChanged != nullptr) *pChanged = 0;
  if (pIDInfo != nullptr && pChanged != nullptr) return true;
  WriteLog(kLogTrace, "%s Error : ParamCheck NG\r\n", name);
  return false;
}

QX_PRINTCTL_END
