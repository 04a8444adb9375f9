// The print commands of the full build's 4k command set: the plain and the answered letter command,
// the sorter and matte print-outs, and the cancel.
// The second build takes link/second/usb_printer_ctrl4k_pointer_print_commands.cpp in place of this file.
#include "link/series4k/usb_printer_ctrl4k.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint32_t kCancelPause = 10;

}  // namespace

bool CUSBPrinterCtrl4k::SendPrintCommand(char command) { return SendPrintLetter(static_cast<uint8_t>(command)); }

bool CUSBPrinterCtrl4k::SendPrintCommandEx(char command, uint16_t value, int16_t* result) {
  if (result != nullptr) *result = 0;
  if (!NeedsBothPipes()) return false;
  const uint8_t letter = static_cast<uint8_t>(command);
  const uint8_t frame[] = {kEsc, 'P', letter, 0x00, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  uint8_t reply[6];
  if (!Exchange(frame, sizeof(frame), kReplyDelay, reply, sizeof(reply))) return false;
  if (!DecodePrintCommandReply(reply, letter, result)) {
    m_lastError = Error_Something;
    return false;
  }
  return true;
}

bool CUSBPrinterCtrl4k::DecodePrintCommandReply(const uint8_t* reply, uint8_t letter, int16_t* result) {
  const int16_t answer = static_cast<int16_t>((reply[4] << 8) | reply[5]);
  // The printer answers 0 when it did not take the print-out.
  if (reply[0] != kReplyLead || reply[1] != 'P' || reply[2] != letter || reply[3] != 0x00 || answer == 0) {
    return false;
  }
  if (result != nullptr) *result = answer;
  return true;
}

bool CUSBPrinterCtrl4k::PrintOutSorterMode(int32_t sorterCount, uint16_t value) {
  return sorterCount != 0 ? SendPrintCommandEx('U', value, nullptr) : SendPrintCommand('N');
}

bool CUSBPrinterCtrl4k::PrintOutMatteOP() { return SendPrintCommand('X'); }

bool CUSBPrinterCtrl4k::SendMattePrintOut(int16_t) { return PrintOutMatteOP(); }

bool CUSBPrinterCtrl4k::PrintJobCancel() {
  if (!NeedsOutPipe()) return false;
  const uint8_t frame[] = {kEsc, 'q', 'u', 'i', 't', '1'};
  const bool sent = WriteCommand(frame, sizeof(frame));
  plat::Sleep(kCancelPause);
  return sent;
}

QX_PRINTCTL_END
