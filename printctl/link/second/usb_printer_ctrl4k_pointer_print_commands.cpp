// The print commands of the second build's 4k command set: the letter command given by pointer, and
// the matte print-out by printer.
#include "link/series4k/usb_printer_ctrl4k.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr int16_t kMattePrinterID = 26;

}  // namespace

bool CUSBPrinterCtrl4k::SendPrintCommand(const char* command) {
  if (command == nullptr) {
    m_lastError = Error_FuncParamError;
    return false;
  }
  return SendPrintLetter(static_cast<uint8_t>(*command));
}

bool CUSBPrinterCtrl4k::PrintOutMatteOP(int16_t id) { return SendPrintLetter(id == kMattePrinterID ? 'V' : 0x00); }

bool CUSBPrinterCtrl4k::SendMattePrintOut(int16_t id) { return PrintOutMatteOP(id); }

QX_PRINTCTL_END
