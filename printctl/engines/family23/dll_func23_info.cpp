// What every 23-family engine of both builds reads of a printer: the member a record names, the
// device slot behind a listed record, the information block over the query road, and whether the
// search found layouts disabled on it.
#include "engines/family23/dll_func23.h"
#include "link/link_globals.h"
#include "link/printer_info_list.h"
#include "link/usb_no.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

// The bit of the listed PrinterInfo's flags that IsLayoutDisabled tests.
constexpr uint8_t kLayoutDisabledBit = 0x01;

}  // namespace

// The first entry with a matching printerID sets modelCode, deck, subModel and options together;
// when no entry matches, nothing changes, options included.
void CDllFunc23::SelectLineModel(std::span<const LineModel> models, int16_t id, uint32_t optionsValue) {
  for (const LineModel& model : models) {
    if (model.printerID != id) continue;
    modelCode = model.modelCode;
    deck = model.deck;
    subModel = model.subModel;
    options = optionsValue;
    return;
  }
}

// Reads the model character out of the information block and returns the first matching entry's
// printerID; when dualFollows is set and the block reports a dual deck, it returns the ID after
// it, so an entry of 40 gives 41. It returns -1 for a null block or an unknown character.
int16_t CDllFunc23::PrinterIDFromModelChar(const PrinterInfoBlock23* info, std::span<const LineModelChar> chars,
                                           bool dualFollows) {
  if (info == nullptr) return -1;
  const char modelChar = static_cast<char>(info->bytes[PrinterInfoBlock23::kModelCharOffset]);
  for (const LineModelChar& entry : chars) {
    if (entry.modelChar == modelChar) {
      return static_cast<int16_t>(entry.printerID + (dualFollows && IsDualDeck(*info) ? 1 : 0));
    }
  }
  return -1;
}

// On a dual unit, a record's usbNo carries one kPrinterSlots offset for deck 1 and two for deck 2,
// which are taken off here; any other deck value passes the number through unchanged.
int32_t CDllFunc23::GetPhysicalUsbNo(const QXDIDinfo& record) const {
  if (!IsDualUnit()) return record.usbNo;
  if (deck == 1) return record.usbNo - kPrinterSlots;
  if (deck == 2) return record.usbNo - 2 * kPrinterSlots;
  return record.usbNo;
}

bool CDllFunc23::CheckPrinterID(const PrinterInfoBlock23& info) const {
  // Only the low byte of modelCode is compared with the block's model character.
  return (modelCode & 0xFF) == info.bytes[PrinterInfoBlock23::kModelCharOffset];
}

int32_t CDllFunc23::CheckPrinterStatus(const PrinterInfoBlock23& info, int32_t deckNo, QXDStatusInfo* status) {
  // Deck 2 reads the second deck's status; any other deckNo reads the first deck's.
  return CUSBPrinter23::PrinterStatusToErrorCode(deckNo == 2 ? info.Deck2Status() : info.Deck1Status(), status);
}

int32_t CDllFunc23::GetPrinterInfo(CUSBPrinterCtrlBaseMtx* port, CUSBPrinter23* printer, int32_t deckSel,
                                   PrinterInfoBlock23* info, uint32_t openTimeout, bool wake) {
  if (port == nullptr || printer == nullptr || info == nullptr) return Error_FuncParamError;
  // The pipes are opened here only when they are not both open already, and closed only in that
  // case, so a caller that holds them open keeps them.
  const bool openHere = !port->IsHandleOpen(CUSBPrinterCtrlBaseMtx::kOutPipeMask | CUSBPrinterCtrlBaseMtx::kInPipeMask);
  if (openHere) {
    const char* name = g_interfaceName.load();
    const bool opened = openTimeout != 0 ? port->OpenBulk(name, openTimeout) : port->OpenBulk(name);
    if (!opened) return port->GetLastError();
  }
  int32_t result = Error_NoError;
  // Without wake this is a single query. With wake, the printer is woken and then polled every
  // kWakeUpPoll until its information is no longer busy, a query fails, or kWakeUpTimeout passes,
  // which gives kErrorOpenTimeout; the unsigned tick difference also stays correct across a tick
  // wraparound.
  if (!wake) {
    if (!printer->GetPrinterInfo(port, deckSel, info)) result = printer->GetLastError();
  } else if (!printer->WakeUp(port)) {
    result = printer->GetLastError();
  } else {
    const uint32_t start = plat::GetTickCount();
    for (;;) {
      if (!printer->GetPrinterInfo(port, deckSel, info)) {
        result = printer->GetLastError();
        break;
      }
      if (!IsInfoBusy(info->Copy())) break;
      if (plat::GetTickCount() - start >= kWakeUpTimeout) {
        result = kErrorOpenTimeout;
        break;
      }
      plat::Sleep(kWakeUpPoll);
    }
  }
  if (openHere) port->CloseBulk();
  return result;
}

int32_t CDllFunc23::OpenQuery(const QXDIDinfo& record, bool holdPipes, bool wake, QuerySession& session,
                              QueryStep* failed) {
  // step tracks the stage in progress; fail reports it through failed when that pointer is
  // non-null and returns the code unchanged.
  QueryStep step = QueryStep::kUsbNo;
  const auto fail = [&](int32_t code) {
    if (failed != nullptr) *failed = step;
    return code;
  };
  // The model is set first, so that GetPhysicalUsbNo and CheckPrinterID work from this record's
  // deck and modelCode.
  SetPrinterModel(record.printerID);
  const int32_t slot = GetPhysicalUsbNo(record);
  if (!IsUsbNo(slot)) return fail(Error_FuncParamError);
  session.port.emplace(static_cast<int16_t>(slot));
  CUSBPrinterCtrlBaseMtx* link = &*session.port;

  step = QueryStep::kDeviceID;
  if (const int32_t result = CheckModelDevice(link, record.printerID, 0); result != Error_NoError) return fail(result);
  if (holdPipes) {
    step = QueryStep::kOpen;
    if (!link->OpenBulk(g_interfaceName.load())) return fail(link->GetLastError());
  }
  step = QueryStep::kInfo;
  // The block is reset before the query so that a failed query leaves no earlier printer's bytes
  // in the session.
  session.info = PrinterInfoBlock23{};
  if (const int32_t result = GetPrinterInfo(link, &session.printer, 0, &session.info, 0, wake);
      result != Error_NoError) {
    return fail(result);
  }
  step = QueryStep::kPrinterID;
  if (!CheckPrinterID(session.info)) return fail(Error_FuncParamError);
  return Error_NoError;
}

bool CDllFunc23::IsLayoutDisabled(int32_t usbNoValue) {
  // An invalid slot answers false without a lookup, and so does a slot missing from the printer
  // list.
  if (!IsUsbNo(usbNoValue)) return false;
  QXDIDinfo record{};
  record.usbNo = static_cast<int16_t>(usbNoValue);
  PrinterInfo info{};
  return g_printerInfoList.GetPrinterInfo(record, info) && (info.flags & kLayoutDisabledBit) != 0;
}

QX_PRINTCTL_END
