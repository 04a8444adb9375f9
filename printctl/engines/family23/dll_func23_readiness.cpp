// The print path's readiness rule of a 23-family printer, which every check applies to the decks'
// states, and the transfer objects a job's stages share.
#include <cstring>
#include <new>

#include "engines/family23/dll_func23.h"
#include "engines/job_status23.h"
#include "link/link_globals.h"
#include "link/usb_no.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

// Answers of the size check: the printer's general answer, then one per deck (not 0: that deck
// cannot print the size).
constexpr uint8_t kSizeBusy = 1;
constexpr uint8_t kSizeImpossible = 255;
constexpr int32_t kErrorCannotPrint = 1008;
constexpr int32_t kWarningGoesOn = 1011;

// What GetPrinterError knows of one deck.
struct DeckState {
  int32_t error;  // 0 when the deck has none (a warning counts as none)
  bool idle;
};

DeckState ReadDeck(const uint8_t* status, bool wantIdle) {
  const int32_t code = CUSBPrinter23::PrinterStatusToErrorCode(status, nullptr);
  const uint16_t state = static_cast<uint16_t>(status[0] << 8 | status[1]);
  return {code == kWarningGoesOn ? Error_NoError : code, !wantIdle || state == 0x0000 || state == 0x2000};
}

// A decision and the idle state that goes with it.
struct Decision {
  int32_t result;
  bool idle;
};

// The deck decides: its error; else a deck at work takes the job later; else the printer's answer.
Decision DecideBy(const DeckState& d, uint8_t general) {
  if (d.error != Error_NoError) return {d.error, d.idle};
  if (!d.idle) return {Error_NoError, false};
  if (general == kSizeBusy) return {Error_Printing_Busy, true};
  if (general == kSizeImpossible) return {kErrorCannotPrint, true};
  return {Error_NoError, true};
}

Decision DecideOneDeck(const DeckState& d, uint8_t refused, uint8_t general) {
  if (d.error == Error_NoError && d.idle && refused != 0) return {kErrorCannotPrint, true};
  return DecideBy(d, general);
}

Decision DecideEitherDeck(const DeckState& d1, const DeckState& d2, const uint8_t* size) {
  const uint8_t general = size[0], refused1 = size[1], refused2 = size[2];
  if (refused1 == 0 && refused2 != 0) return DecideBy(d1, general);
  if (refused1 != 0 && refused2 == 0) return DecideBy(d2, general);
  if (refused1 != 0 && refused2 != 0) {
    if (d1.error != Error_NoError) return {d1.error, d1.idle};
    if (d2.error != Error_NoError) return {d2.error, d2.idle};
    if (d1.idle && d2.idle) return {kErrorCannotPrint, true};
    return {Error_NoError, false};
  }
  if (d1.error != Error_NoError) {
    if (d2.error != Error_NoError) return {d1.error, d1.idle};
    return DecideBy(d2, general);
  }
  if (d1.idle) return DecideBy(d1, general);
  if (d2.error != Error_NoError || !d2.idle) return {Error_NoError, false};
  return DecideBy(d2, general);
}

}  // namespace

int32_t CDllFunc23::GetPrinterError(int32_t deckSel, const uint8_t* status, const uint8_t* sizeResult,
                                    int32_t* idle) const {
  if (status == nullptr || sizeResult == nullptr) return Error_FuncParamError;
  const DeckState d1 = ReadDeck(status, idle != nullptr);
  const DeckState d2 = ReadDeck(status + PrinterInfoBlock23::kStatusSize, idle != nullptr);
  if (!IsDualUnit()) deckSel = 1;
  Decision decision{};
  if (deckSel == 1) {
    decision = DecideOneDeck(d1, sizeResult[1], sizeResult[0]);
  } else if (deckSel == 2) {
    decision = DecideOneDeck(d2, sizeResult[2], sizeResult[0]);
  } else {
    decision = DecideEitherDeck(d1, d2, sizeResult);
  }
  if (idle != nullptr) *idle = decision.idle ? 1 : 0;
  return decision.result;
}

bool CDllFunc23::PreparePrinter(const QXDIDinfo& idInfo, int32_t& errCode) {
  if (port && printer) return true;
  port.reset(new (std::nothrow) CUSBPrinterCtrlBaseMtx(idInfo.usbNo));
  printer.reset(new (std::nothrow) CUSBPrinter23());
  if (!port || !printer) {
    errCode = Error_MemAllocError;
    return false;
  }
  if (const int32_t result = CheckModelDevice(port.get(), idInfo.printerID, kPrintOpenTimeout);
      result != Error_NoError) {
    errCode = result;
    return false;
  }
  PrinterInfoBlock23 info{};
  if (const int32_t result = GetPrinterInfo(port.get(), printer.get(), 0, &info, kPrintOpenTimeout, true);
      result != Error_NoError) {
    errCode = result;
    return false;
  }
  if (!CheckPrinterID(info)) {
    errCode = Error_FuncParamError;
    return false;
  }
  return true;
}

int32_t CDllFunc23::CheckStatusBeforeSendImage(CUSBPrinterCtrlBaseMtx* port, CUSBPrinter23* printer,
                                               const QXAPrinterParams* params, const QXAImageEffectParams* effect,
                                               int32_t deckSel, uint32_t timeOut) {
  if (port == nullptr || printer == nullptr || params == nullptr) return Error_FuncParamError;
  const uint32_t size = PrintSizeToCheck(*params);
  const bool matte = GetMatteType(effect) > 0;
  const uint32_t start = plat::GetTickCount();
  for (;;) {
    // A job that left the shared list (cleared by another process) would wait for a printer that
    // may now take other jobs under its number.
    if (jobSeqId >= 0 && IsUsbNo(usbNo)) {
      PrintEndInfo unused{};
      if (!g_printJobInfoList.GetPrintEndInfo(usbNo, jobSeqId, &unused)) return Error_Something;
    }
    if (!port->OpenBulk(g_interfaceName.load(), kPrintOpenTimeout)) return port->GetLastError();
    JobStatus23 status{};
    uint8_t sizeResult[3] = {};
    int32_t result = Error_NoError;
    if (!printer->GetJobStatus(port, 0, &status)) result = printer->GetLastError();
    if (result == Error_NoError && !printer->CheckPrintSize(port, size, matte, sizeResult)) {
      result = printer->GetLastError();
    }
    port->CloseBulk();
    if (result != Error_NoError) return result;

    uint8_t decks[2 * PrinterInfoBlock23::kStatusSize];
    std::memcpy(decks, status.deck1Status, sizeof status.deck1Status);
    std::memcpy(decks + sizeof status.deck1Status, status.deck2Status, sizeof status.deck2Status);
    int32_t idle = 0;
    result = GetPrinterError(deckSel, decks, sizeResult, &idle);
    if (result != Error_NoError && result != Error_Printing_Busy) return result;
    if (result == Error_NoError && idle != 0) return Error_NoError;
    if (timeOut != CPrintJobInfoList23::kNoTimeOut && plat::GetTickCount() - start > timeOut) {
      return Error_Printing_Busy;
    }
    plat::Sleep(kPrinterPollMs);
  }
}

QX_PRINTCTL_END
