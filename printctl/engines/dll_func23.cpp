/*
 * Sets up and queries the engine of the 23 printer family. A printer id picks a row of the model
 * table for the model code, deck and sub-model, while the USB ids always come from the family's
 * shared device id. The printer's info block names its model by one character, and a dual deck
 * moves that to the next id of the line. OpenQuery runs model set-up, physical USB number, device
 * check, optional pipe open, info read and model match in that order, and reports the step that
 * failed. The deck must be set before the USB number is derived.
 */
#include "engines/dll_func23.h"

#include "clock.h"
#include "engines/layout_tables.h"
#include "imaging/band_image.h"
#include "imaging/image_filter.h"
#include "link/link_globals.h"
#include "link/model_tables.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {

// The device-ID model entry of the 23 line.
constexpr const char* kModelText23 = "MDL:QX85D23D264D;";
// The printer id the USB ids of the 23 family's devices give.
constexpr int16_t kFamilyDeviceID23 = 2100;

constexpr uint32_t kDual = CDllFunc23::kDualUnitMark;
// Rows of printer id, model code, deck and sub-model: id 2122 gives '^' plus kDual, deck 2 and
// sub-model 0. Only the first id of each line lacks kDual.
constexpr CDllFunc23::LineModel kModels23[] = {
    {31, '_', 1, 1},          {32, '_' + kDual, 0, 1},  {33, '_' + kDual, 2, 1},  {34, '_' + kDual, 1, 1},
    {2100, '^', 1, 0},        {2101, '^' + kDual, 0, 0}, {2102, '^' + kDual, 2, 0}, {2103, '^' + kDual, 1, 0},
    {2120, 'V', 1, 2},        {2121, 'V' + kDual, 0, 2}, {2122, 'V' + kDual, 2, 2}, {2123, 'V' + kDual, 1, 2},
    {2130, 'P', 1, 3},        {2131, 'P' + kDual, 0, 3}, {2132, 'P' + kDual, 2, 3}, {2133, 'P' + kDual, 1, 3},
};
// The first id of each line, found by its model character; 'V' with a dual deck gives 2121.
constexpr CDllFunc23::LineModelChar kModelChars23[] = {{'P', 2130}, {'V', 2120}, {'^', 2100}, {'_', 31}};

}  // namespace

// Only this constructor sets the 23 layout table.
CDllFunc23::CDllFunc23() : CDllFunc23(kFamily) { layoutTable = kLayoutTable23; }

CDllFunc23::CDllFunc23(int16_t family) : CDllFunc(family) {}

CDllFunc23::~CDllFunc23() { DeleteBandImage(&band16); }

// Every id takes the USB ids listed for device 2100 and the 23 text, with options 0. An id outside
// kModels23 keeps the previous model fields.
void CDllFunc23::SetPrinterModel(int16_t id) { SetLineModel(kFamilyDeviceID23, kModelText23, kModels23, id, 0); }

int16_t CDllFunc23::GetPrinterIDFromInfo(const PrinterInfoBlock23* info) {
  return PrinterIDFromModelChar(info, kModelChars23, true);
}

void CDllFunc23::SetLineModel(int16_t familyDeviceID, const char* modelText, std::span<const LineModel> models,
                              int16_t id, uint32_t optionsValue) {
  const UsbPrinterIDRow* usbIds = nullptr;
  for (const UsbPrinterIDRow& row : UsbPrinterIDTable) {
    if (row.printerID == static_cast<uint16_t>(familyDeviceID)) {
      usbIds = &row;
      break;
    }
  }
  SetDeviceID(usbIds ? usbIds->vendorId : 0, usbIds ? usbIds->productId : 0, modelText);
  for (const LineModel& model : models) {
    if (model.printerID != id) continue;
    modelCode = model.modelCode;
    deck = model.deck;
    subModel = model.subModel;
    options = optionsValue;
    return;
  }
}

// Answers -1 for a null block or an unlisted character. '^' with dualFollows set and a dual deck
// gives 2101.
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

// Reads the deck that SetPrinterModel set. A dual unit's record numbered kPrinterSlots + 3 gives 3
// for deck 1, and deck 0 keeps the number.
int32_t CDllFunc23::GetPhysicalUsbNo(const QXDIDinfo& record) const {
  if (!IsDualUnit()) return record.usbNo;
  if (deck == 1) return record.usbNo - kPrinterSlots;
  if (deck == 2) return record.usbNo - 2 * kPrinterSlots;
  return record.usbNo;
}

bool CDllFunc23::CheckPrinterID(const PrinterInfoBlock23& info) const {
  return (modelCode & 0xFF) == info.bytes[PrinterInfoBlock23::kModelCharOffset];
}

int32_t CDllFunc23::CheckPrinterStatus(const PrinterInfoBlock23& info, int32_t deckNo, QXDStatusInfo* status) {
  return CUSBPrinter23::PrinterStatusToErrorCode(deckNo == 2 ? info.Deck2Status() : info.Deck1Status(), status);
}

// Without wake the block is read once. With wake it is reread every kWakeUpPoll until it is no
// longer busy, or gives kErrorOpenTimeout once kWakeUpTimeout has passed.
int32_t CDllFunc23::GetPrinterInfo(CUSBPrinterCtrlBaseMtx* port, CUSBPrinter23* printer, int32_t deckSel,
                                   PrinterInfoBlock23* info, uint32_t openTimeout, bool wake) {
  if (port == nullptr || printer == nullptr || info == nullptr) return Error_FuncParamError;
  // Pipes opened here are closed on every return; pipes the caller already holds stay open.
  const bool openHere = !port->IsHandleOpen(CUSBPrinterCtrlBaseMtx::kOutPipeMask | CUSBPrinterCtrlBaseMtx::kInPipeMask);
  if (openHere) {
    const char* name = g_interfaceName.load();
    const bool opened = openTimeout != 0 ? port->OpenBulk(name, openTimeout) : port->OpenBulk(name);
    if (!opened) return port->GetLastError();
  }
  int32_t result = Error_NoError;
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
  QueryStep step = QueryStep::kUsbNo;
  const auto fail = [&](int32_t code) {
    if (failed != nullptr) *failed = step;
    return code;
  };
  // Comes first because GetPhysicalUsbNo and CheckPrinterID read what it sets.
  SetPrinterModel(record.printerID);
  const int32_t slot = GetPhysicalUsbNo(record);
  if (!IsUsbNo(slot)) return fail(Error_FuncParamError);
  session.port.emplace(static_cast<int16_t>(slot));  // out pipe 1, in pipe 2
  CUSBPrinterCtrlBaseMtx* link = &*session.port;

  step = QueryStep::kDeviceID;
  if (const int32_t result = CheckDeviceID(link, record.printerID); result != Error_NoError) return fail(result);
  if (holdPipes) {
    step = QueryStep::kOpen;
    if (!link->OpenBulk(g_interfaceName.load())) return fail(link->GetLastError());
  }
  step = QueryStep::kInfo;
  session.info = PrinterInfoBlock23{};
  if (const int32_t result = GetPrinterInfo(link, &session.printer, 0, &session.info, 0, wake);
      result != Error_NoError) {
    return fail(result);
  }
  step = QueryStep::kPrinterID;
  if (!CheckPrinterID(session.info)) return fail(Error_FuncParamError);
  return Error_NoError;
}

QX_PRINTCTL_END
