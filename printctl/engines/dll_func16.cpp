// Model 16's engine: its model, layouts and the queries each exported call makes on a port of its own.
#include "engines/dll_func16.h"

#include <cstring>

#include "engines/layout_tables.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/model_tables.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr const char* kModelText16 = "MODEL:QX1600DW;";
constexpr const char* kCheckPrinterError = "QXU4CheckPrinter(CDllFunc16) Error : ";

}  // namespace

// Passes the engine's family to the CDllFunc23 base and selects model 16's layout table, which
// AdjustLayout's GetLayoutInfo lookups then search.
CDllFunc16::CDllFunc16() : CDllFunc23(kFamily) { layoutTable = kLayoutTable16; }

CDllFunc16::~CDllFunc16() = default;

// The printerID argument is ignored; the device ID always comes from the first UsbPrinterIDTable
// row whose printerID matches kPrinterID, and falls back to vendor and product 0 with the same
// model text when no row matches.
void CDllFunc16::SetPrinterModel(int16_t /*printerID*/) {
  for (const UsbPrinterIDRow& row : UsbPrinterIDTable) {
    if (row.printerID == static_cast<uint16_t>(kPrinterID)) {
      SetDeviceID(row.vendorId, row.productId, kModelText16);
      return;
    }
  }
  SetDeviceID(0, 0, kModelText16);
}

int32_t CDllFunc16::DoColorConvert(QXDBandImageParams* /*band*/, const QXAImageEffectParams* /*piep*/) {
  return Error_NoError;
}

// position counts the images actually placed. For a full row nothing changes. With two or more
// placed, multiCut drops by the shortfall (row of 4, position 3: multiCut minus 1) and the smaller
// layout replaces the row only if one exists. With zero or one placed, a droppable row is removed
// and multiCut zeroed; a non-droppable row stays.
void CDllFunc16::AdjustLayout(PrintJobContext* context) {
  if (context == nullptr || context->layoutRow == nullptr) return;
  const LayoutRow& row = *context->layoutRow;
  const int32_t images = context->position;
  if (images >= row.imageCount) return;
  if (images >= 2) {
    QXAPrinterParams fewer = context->params;
    fewer.multiCut = static_cast<int16_t>(fewer.multiCut - (row.imageCount - images));
    if (const LayoutRow* smaller = GetLayoutInfo(&fewer); smaller != nullptr) context->layoutRow = smaller;
    return;
  }
  if (row.droppable != 0) {
    context->layoutRow = nullptr;
    context->params.multiCut = 0;
  }
}

// serialNo and mediaType are cleared before the slot check, so even a rejected call returns a
// cleared record. Only the bulk channel is opened here, and no ID check is made before reading the
// media type.
int32_t CDllFunc16::GetKAIDinfo(QXDIDinfo* pIDInfo, PrinterInfo* /*printerInfo*/) {
  if (pIDInfo == nullptr) return Error_FuncParamError;
  std::memset(pIDInfo->serialNo, 0, sizeof pIDInfo->serialNo);
  pIDInfo->mediaType = 0;
  if (!IsUsbNo(pIDInfo->usbNo)) return Error_FuncParamError;
  CUSBPrinterCtrlBaseMtx link(pIDInfo->usbNo);
  if (!link.OpenBulk(g_interfaceName.load())) return link.GetLastError();
  CUSBPrinter16 command;
  int16_t media = 0;
  int32_t result = Error_NoError;
  if (command.GetMediaType(&link, &media)) {
    pIDInfo->mediaType = static_cast<uint16_t>(media);
  } else {
    result = command.GetLastError();
  }
  link.ClosePort();
  return result;
}

// Returns Error_FuncParamError when the printer does not match the record, leaving the port open
// for the caller to close; on success only the control channel is closed, and the port stays open
// for the query.
int32_t CDllFunc16::OpenQueryPort(const QXDIDinfo* pIDInfo, CUSBPrinterCtrlBaseMtx& port) {
  if (!port.OpenPort(g_interfaceName.load())) return port.GetLastError();
  CUSBPrinter16 command;
  if (!command.CheckIdInfo(&port, pIDInfo)) return Error_FuncParamError;
  port.CloseControl();
  return Error_NoError;
}

// The port is created for this call only and ClosePort runs on every path, including a failed open
// or ID check. The query runs only after both succeed; a query returning false yields that command
// object's last error.
template <class Query>
int32_t CDllFunc16::RunQuery(const QXDIDinfo* pIDInfo, Query query) {
  if (pIDInfo == nullptr || !IsUsbNo(pIDInfo->usbNo)) return Error_FuncParamError;
  CUSBPrinterCtrlBaseMtx port(pIDInfo->usbNo);
  int32_t result = OpenQueryPort(pIDInfo, port);
  if (result == Error_NoError) {
    CUSBPrinter16 command;
    if (!query(command, &port)) result = command.GetLastError();
  }
  port.ClosePort();
  return result;
}

// Follows the same steps as RunQuery, but logs each failing step and returns ReadStatus's code
// directly instead of a success flag.
int32_t CDllFunc16::Func_QXU4CheckPrinter(QXDStatusInfo* pStInfo, const QXDIDinfo* pIDInfo) {
  if (pStInfo == nullptr || pIDInfo == nullptr) return Error_FuncParamError;
  if (!IsUsbNo(pIDInfo->usbNo)) {
    WriteLog(kLogTrace, "%susbNo > MAX_USBPRINTERNO [usbNo:%d, MAX:%d]\r\n", kCheckPrinterError, pIDInfo->usbNo,
             kPrinterSlots - 1);
    return Error_FuncParamError;
  }
  CUSBPrinterCtrlBaseMtx port(pIDInfo->usbNo);
  if (!port.OpenPort(g_interfaceName.load())) {
    WriteLog(kLogTrace, "%sOpenPort NG\r\n", kCheckPrinterError);
    return port.GetLastError();
  }
  CUSBPrinter16 command;
  if (!command.CheckIdInfo(&port, pIDInfo)) {
    WriteLog(kLogTrace, "%sCheckIdInfo NG\r\n", kCheckPrinterError);
    port.ClosePort();
    return Error_FuncParamError;
  }
  port.CloseControl();
  const int32_t result = command.ReadStatus(&port, &pStInfo->printerStatus);
  if (result != Error_NoError) WriteLog(kLogTrace, "%sReadStatus NG\r\n", kCheckPrinterError);
  port.ClosePort();
  return result;
}

int32_t CDllFunc16::Func_QXU4CheckPaperRemain(QX4PaperRemain* pPaperRemain, const QXDIDinfo* pIDInfo) {
  if (pPaperRemain == nullptr) return Error_FuncParamError;
  return RunQuery(pIDInfo, [&](CUSBPrinter16& command, CUSBPrinterCtrlBaseMtx* port) {
    int16_t remain = 0;
    if (!command.GetPaperRemain(port, &remain)) return false;
    pPaperRemain->restSheet = static_cast<uint16_t>(remain);
    // A flag left from an earlier answer would report an empty printer that has paper again.
    pPaperRemain->restState = remain <= 0 ? 1 : 0;
    return true;
  });
}

int32_t CDllFunc16::Func_QXU4GetTotalPrintCount(int32_t* count, const QXDIDinfo* pIDInfo) {
  if (count == nullptr) return Error_FuncParamError;
  return RunQuery(pIDInfo, [&](CUSBPrinter16& command, CUSBPrinterCtrlBaseMtx* port) {
    uint32_t value = 0;
    if (!command.GetTotalPrintCount(port, &value)) return false;
    *count = static_cast<int32_t>(value);
    return true;
  });
}

int32_t CDllFunc16::Func_QXU4GetMediaType(QX4MediaInfo* pMediaInfo, const QXDIDinfo* pIDInfo) {
  if (pMediaInfo == nullptr) return Error_FuncParamError;
  return RunQuery(pIDInfo, [&](CUSBPrinter16& command, CUSBPrinterCtrlBaseMtx* port) {
    int16_t media = 0;
    if (!command.GetMediaType(port, &media)) return false;
    pMediaInfo->mediaType = media;
    // mediaType and mediaCode both carry the single value read from the printer, and reserved is
    // zeroed each time.
    pMediaInfo->mediaCode = static_cast<uint16_t>(media);
    pMediaInfo->reserved = 0;
    return true;
  });
}

int32_t CDllFunc16::Func_QXU16GetFWInfo(void* out, const QXDIDinfo* pIDInfo) {
  if (out == nullptr) return Error_FuncParamError;
  return RunQuery(pIDInfo, [&](CUSBPrinter16& command, CUSBPrinterCtrlBaseMtx* port) {
    uint8_t text[CUSBPrinter16::kFWInfoSize];
    if (!command.GetFWInfo(port, text)) return false;
    // Copies exactly kFWInfoSize bytes, so the caller's buffer must hold at least that many;
    // nothing is written when the read fails.
    std::memcpy(out, text, sizeof text);
    return true;
  });
}

QX_PRINTCTL_END
