// The queries of model 16's engine that both builds make alike, each on a port of its own: the
// search's identification, the status, the paper and the media.
#include <cstring>

#include "engines/model16/dll_func16.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr const char* kCheckPrinterError = "QXU4CheckPrinter(CDllFunc16) Error : ";

// The full build's printer reports an empty stock as 0 or less. The second build's reports the
// count as it stands, and only 0 means empty.
bool IsPaperEmpty(int16_t remain) {
  // In the second build the function returns here, so only 0 means empty. In the full build, any
  // count of 0 or below counts as empty, such as −1.
  if constexpr (BuildProfile::kIsSecond) return remain == 0;
  return remain <= 0;
}

}  // namespace

// The serial number and media type are cleared before the slot is checked, so even a call rejected
// for its slot returns with them zeroed. Unlike the other queries, it opens only the bulk pipes
// and makes no ID check.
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

// Opens the port with OpenPort's default timeout and checks the device's ID, then closes the
// control side and leaves the bulk pipes open. A failed ID check returns without closing, because
// RunQuery closes the port in every case.
int32_t CDllFunc16::OpenQueryPort(const QXDIDinfo* pIDInfo, CUSBPrinterCtrlBaseMtx& port) {
  if (!port.OpenPort(g_interfaceName.load())) return port.GetLastError();
  CUSBPrinter16 command;
  if (!command.CheckIdInfo(&port, pIDInfo)) return Error_FuncParamError;
  port.CloseControl();
  return Error_NoError;
}

// Each query gets a port of its own and a fresh command object. ClosePort runs after every
// attempt, including one whose open failed.
int32_t CDllFunc16::RunQuery(const QXDIDinfo* pIDInfo, const Query16& query) {
  if (pIDInfo == nullptr || !IsUsbNo(pIDInfo->usbNo)) return Error_FuncParamError;
  CUSBPrinterCtrlBaseMtx port(pIDInfo->usbNo);
  int32_t result = OpenQueryPort(pIDInfo, port);
  if (result == Error_NoError) {
    CUSBPrinter16 command;
    // A false result from the query reports the last error of the same command object that ran it.
    if (!query(command, &port)) result = command.GetLastError();
  }
  port.ClosePort();
  return result;
}

// Takes the same open, ID-check and control-close steps as OpenQueryPort, but logs each failure
// and closes the port itself after a failed ID check.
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
  // The return value is the status code, while the printer's detailed status is written into
  // pStInfo.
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
    // The signed count is stored unsigned, so −1 becomes 65535.
    pPaperRemain->restSheet = static_cast<uint16_t>(remain);
    // Only an empty stock raises the flag; otherwise it keeps what the caller put there.
    if (IsPaperEmpty(remain)) pPaperRemain->restState = 1;
    return true;
  });
}

int32_t CDllFunc16::Func_QXU4GetMediaType(QX4MediaInfo* pMediaInfo, const QXDIDinfo* pIDInfo) {
  if (pMediaInfo == nullptr) return Error_FuncParamError;
  return RunQuery(pIDInfo, [&](CUSBPrinter16& command, CUSBPrinterCtrlBaseMtx* port) {
    int16_t media = 0;
    if (!command.GetMediaType(port, &media)) return false;
    // Both fields carry the same value: mediaType as signed, mediaCode as the same bits unsigned.
    pMediaInfo->mediaType = media;
    pMediaInfo->mediaCode = static_cast<uint16_t>(media);
    pMediaInfo->reserved = 0;
    return true;
  });
}

QX_PRINTCTL_END
