// The R85 line's own printer commands: the decks' ink-skip states, the ink skip, the pre-heat, and the
// count of sheets left once every job the printer holds is printed.
#include <cstring>

#include "engines/family23/dll_func_r85.h"
#include "link/link_globals.h"

QX_PRINTCTL_BEGIN

namespace {

// Whether a deck that is asked to heat can take it: it must report nothing.
bool DeckClear(const PrinterInfoBlock23& info, uint32_t deckNo) {
  switch (deckNo) {
    case 1:
      return IsStatusClear(info.Deck1Status());
    case 2:
      return IsStatusClear(info.Deck2Status());
    default:  // both decks: the first one that is clear heats
      return IsStatusClear(info.Deck1Status()) || IsStatusClear(info.Deck2Status());
  }
}

}  // namespace

int32_t CDllFuncR85::Func_QXU4CheckInkSkip(void* out, const QXDIDinfo* pIDInfo) {
  return AnswerFromBlock(out, pIDInfo, true, [&](const PrinterInfoBlock23& info, int32_t deckNo) {
    int16_t states[2] = {0, 0};
    if (deckNo != 2) states[0] = GetInkSkipState(info, 1);
    if (deckNo != 1) states[1] = GetInkSkipState(info, 2);
    std::memcpy(out, states, sizeof states);
  });
}

int32_t CDllFuncR85::SendDeckCommand(const QXDIDinfo* pIDInfo, DeckCommand command, bool onlyWhenClear) {
  if (pIDInfo == nullptr) return Error_FuncParamError;
  QuerySession session;
  if (const int32_t result = OpenQuery(*pIDInfo, true, true, session); result != Error_NoError) return result;
  if (onlyWhenClear && !DeckClear(session.info, deck)) return kErrorDeckNotReady;
  if (!(session.printer.*command)(&*session.port, static_cast<int32_t>(deck))) return session.printer.GetLastError();
  return Error_NoError;
}

int32_t CDllFuncR85::Func_QXU4InkSkip(const QXDIDinfo* pIDInfo) {
  return SendDeckCommand(pIDInfo, &CUSBPrinter23::InkSkip, false);
}

int32_t CDllFuncR85::Func_QXU4PreHeat(const QXDIDinfo* pIDInfo) {
  return SendDeckCommand(pIDInfo, &CUSBPrinter23::PreHeat, true);
}

int32_t CDllFuncR85::GetMediaRemainAfterAllJobPrinted(uint16_t* remain) {
  if (remain == nullptr || !port || !printer) return Error_FuncParamError;
  const bool openHere = !port->IsHandleOpen(CUSBPrinterCtrlBaseMtx::kOutPipeMask | CUSBPrinterCtrlBaseMtx::kInPipeMask);
  if (openHere && !port->OpenBulk(g_interfaceName.load(), kPrintOpenTimeout)) return port->GetLastError();
  const int32_t result = printer->GetMediaRemainAfterAllJobPrinted(port.get(), static_cast<int32_t>(deck), remain)
                             ? Error_NoError
                             : printer->GetLastError();
  if (openHere) port->CloseBulk();
  return result;
}

QX_PRINTCTL_END
