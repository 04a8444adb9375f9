// The print-out, memory and cancel commands of the 4k series.
#include "clock.h"
#include "link/usb_printer_ctrl4k.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint32_t kReplyDelay = 50;
constexpr uint32_t kCancelPause = 10;

struct LetterRow {
  int16_t printerID;
  uint8_t letter;
};
// A printerID missing from this table gets 0x00, which PrintOut_4k still sends as the command
// letter.
constexpr LetterRow kPrintOutLetters[] = {
    {14, 'M'},  {15, 'A'},  {19, 'Q'},  {131, 'E'}, {141, 'I'}, {151, 'G'},
    {156, 'G'}, {170, 'N'}, {173, 'N'}, {174, 'N'}, {180, 'N'}, {183, 'N'},
};

}  // namespace

uint8_t CUSBPrinterCtrl4k::PrintOutLetter(int16_t id) {
  for (const LetterRow& row : kPrintOutLetters) {
    if (row.printerID == id) return row.letter;
  }
  return 0x00;
}

bool CUSBPrinterCtrl4k::PrintOut_4k(int16_t id) { return SendPrintCommand(static_cast<char>(PrintOutLetter(id))); }

bool CUSBPrinterCtrl4k::SendPrintCommand(char command) {
  if (!NeedsOutPipe()) return false;
  const uint8_t frame[] = {kEsc, 'P', static_cast<uint8_t>(command), 0x00};
  return WriteCommand(frame, sizeof(frame));
}

bool CUSBPrinterCtrl4k::SendPrintCommandEx(char command, uint16_t value, int16_t* result) {
  // The result is zeroed first, so any failure leaves it at 0.
  if (result != nullptr) *result = 0;
  if (!NeedsBothPipes()) return false;
  const uint8_t letter = static_cast<uint8_t>(command);
  // The value goes out high byte first: 0x0102 becomes 01 02.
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
  // Reply bytes 4 and 5 form a signed value, high byte first. The reply must also echo the lead
  // byte, 'P', the letter and a zero.
  const int16_t answer = static_cast<int16_t>((reply[4] << 8) | reply[5]);
  // The printer answers 0 when it did not take the print-out.
  if (reply[0] != kReplyLead || reply[1] != 'P' || reply[2] != letter || reply[3] != 0x00 || answer == 0) {
    return false;
  }
  if (result != nullptr) *result = answer;
  return true;
}

bool CUSBPrinterCtrl4k::PrintOutSorterMode(int32_t sorterCount, uint16_t value) {
  // With a sorter, the answered 'U' form carries the value; without one, the write-only 'N' is
  // used.
  return sorterCount != 0 ? SendPrintCommandEx('U', value, nullptr) : SendPrintCommand('N');
}

bool CUSBPrinterCtrl4k::PrintOutMatteOP() { return SendPrintCommand('X'); }

bool CUSBPrinterCtrl4k::PrintOutAndWait(uint16_t before, int16_t id) {
  uint16_t after = 0;
  // The memory status is read before the print-out. Both must succeed before printedOut is set,
  // and the wait then compares before with after.
  if (!GetMemoryStatusData(&after) || !PrintOut_4k(id)) return false;
  printedOut = 1;
  return WaitForMemory(before, after);
}

bool CUSBPrinterCtrl4k::MemoryClear() {
  if (!NeedsOutPipe()) return false;
  const uint8_t frame[] = {kEsc, 'Z', 'C', 0x00};
  return WriteCommand(frame, sizeof(frame));
}

bool CUSBPrinterCtrl4k::ReleaseMemory() {
  if (!NeedsOutPipe()) return false;
  const uint8_t frame[] = {kEsc, 'D'};
  return WriteCommand(frame, sizeof(frame));
}

bool CUSBPrinterCtrl4k::PrintJobCancel() {
  if (!NeedsOutPipe()) return false;
  const uint8_t frame[] = {kEsc, 'q', 'u', 'i', 't', '1'};
  const bool sent = WriteCommand(frame, sizeof(frame));
  // The pause happens even when the write failed; the result is still the write's.
  plat::Sleep(kCancelPause);
  return sent;
}

QX_PRINTCTL_END
