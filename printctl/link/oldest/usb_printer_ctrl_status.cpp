// The 8-byte status replies: their decoding, the polled and the unsolicited reads, and the waits that
// follow a print on the status the printer sends by itself.
#include <cstring>

#include "link/model_tables.h"
#include "link/oldest/usb_printer_ctrl.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

// Pauses for plat::Sleep, plus the period and timeout passed to WaitAndOpenBulk.
constexpr uint32_t kUnsolicitedPause = 20;
constexpr uint32_t kPrintingPause = 500;
constexpr uint32_t kStablePause = 50;
constexpr int32_t kStableTries = 100;
constexpr uint32_t kReopenPeriod = 400;
constexpr uint32_t kReopenTimeout = 80000;

// Maps the code and sub-code of a kind-2 reply to an error number; any pair not listed gives 1.
// Code 0x91 with sub-code 2 picks the second entry, 1001.
int32_t PrinterErrorCode(uint8_t code, uint8_t sub) {
  switch (code) {
    case 0x90:
      return sub == 0 ? 1003 : 1;
    case 0x91: {
      constexpr int32_t codes[] = {1005, 1001, 1015, 1006, 1014, 1017};
      return sub >= 1 && sub <= 6 ? codes[sub - 1] : 1;
    }
    case 0x92:
      if (sub == 2) return 1002;
      if (sub == 9) return 1008;
      if (sub == 10) return 1016;
      return 1;
    case 0x93:
      return sub == 1 ? 1011 : 1;
    case 0x95:
      return sub == 1 ? 1013 : 1;
    default:
      return 1;
  }
}

// strchr also matches the string's terminating zero, so sub-code 0 has to be excluded by hand.
bool IsPrintingSubCode(uint8_t sub) { return std::strchr("014CMPY", sub) != nullptr && sub != 0; }

}  // namespace

// Accepts only a reply whose first five bytes are the lead, 'r', 0 or 3, 0 and 3. Kind 0 is idle
// for two zero bytes, printing for 'P' with one of 0, 1, 4, C, M, P, Y, and stopped for 'P' with 2
// or 3; kind 2 is a printer error; anything else gives Error_Something.
int32_t CUSBPrinterCtrl::ConvertStatus(const uint8_t* reply) {
  if (reply[0] != kReplyLead || reply[1] != 'r' || (reply[2] != 0 && reply[2] != 3) || reply[3] != 0 ||
      reply[4] != 3) {
    return Error_Something;
  }
  const uint8_t kind = reply[5];
  const uint8_t code = reply[6];
  const uint8_t sub = reply[7];
  if (kind == 0) {
    if (code == 0 && sub == 0) return kStatusIdle;
    if (code == 'P' && IsPrintingSubCode(sub)) return kStatusPrinting;
    if (code == 'P' && (sub == '2' || sub == '3')) return kStatusStopped;
    return Error_Something;
  }
  if (kind == 2) return PrinterErrorCode(code, sub);
  return Error_Something;
}

// With the extended-status capability, idle or a request byte of 0 counts as ready; printer 5
// needs idle; other printers are ready for anything but printing, errors included.
bool CUSBPrinterCtrl::IsReadyStatus(int16_t printerID, const uint8_t* reply, int32_t code) {
  if (GetPrinterCapability(printerID, kCapExtendedStatus) != 0) return code == kStatusIdle || reply[2] == 0;
  if (printerID == 5) return code == kStatusIdle;
  return code != kStatusPrinting;
}

// Stages rise through 0, Y, M, C, P and 1, so a stage lower than the last one seen means a new
// sheet has started; any other character gives 0.
int32_t CUSBPrinterCtrl::StageFromStatusChar(uint8_t c) {
  switch (c) {
    case '0':
      return 1;
    case 'Y':
      return 2;
    case 'M':
      return 3;
    case 'C':
      return 4;
    case 'P':
      return 5;
    case '1':
      return 6;
    default:
      return 0;
  }
}

// Sends ESC r 0 on open pipes, waits kReplyDelay and reads one reply; the converted status is both
// returned and left in m_lastError, and a failed write or read returns the error it left.
int32_t CUSBPrinterCtrl::ReadStatus(int16_t /*printerID*/) {
  if (!IsHandleOpen(kOutPipeMask | kInPipeMask)) return Error_Something;
  const uint8_t head[] = {kEsc, 'r', 0};
  uint8_t reply[kStatusSize];
  if (!WriteBlock(head, sizeof(head))) return m_lastError;
  plat::Sleep(kReplyDelay);
  if (!ReadReply(reply, sizeof(reply))) return m_lastError;
  m_lastError = ConvertStatus(reply);
  return m_lastError;
}

// Reads a reply the printer sent by itself, with no request first.
bool CUSBPrinterCtrl::ReceiveStatus(int16_t printerID) {
  if (!NeedsInPipe()) return false;
  plat::Sleep(kUnsolicitedPause);
  uint8_t reply[kStatusSize];
  if (!ReadReply(reply, sizeof(reply))) return false;
  m_lastError = ConvertStatus(reply);
  return IsReadyStatus(printerID, reply, m_lastError);
}

// Returns the first status read twice in a row, within at most 101 reads: printing, idle, idle
// returns idle after three. Two equal read errors settle it too; if no two reads in a row match,
// Error_Something.
int32_t CUSBPrinterCtrl::ReadStableStatus(int16_t printerID) {
  int32_t previous = ReadStatus(printerID);
  for (int32_t i = 0; i < kStableTries; ++i) {
    plat::Sleep(kStablePause);
    const int32_t current = ReadStatus(printerID);
    if (current == previous) return current;
    previous = current;
  }
  return Error_Something;
}

// Reads unsolicited replies until idle or stopped. Printing keeps it waiting up to
// kPrintingWaitLimit; any other status, or a failed read, ends it false with that status in
// m_lastError.
bool CUSBPrinterCtrl::WaitStatusReady() {
  if (!NeedsOutPipe()) return false;
  plat::Sleep(kUnsolicitedPause);
  const uint32_t start = plat::GetTickCount();
  for (;;) {
    uint8_t reply[kStatusSize];
    if (!ReadReply(reply, sizeof(reply))) return false;
    m_lastError = ConvertStatus(reply);
    if (m_lastError == kStatusIdle || m_lastError == kStatusStopped) return true;
    if (m_lastError != kStatusPrinting) return false;
    // A printer stuck in a stage would hold the caller for ever.
    if (plat::GetTickCount() - start >= kPrintingWaitLimit) return false;
    plat::Sleep(kPrintingPause);
  }
}

void CUSBPrinterCtrl::IncrementCount() {
  // count never goes past maxCount.
  if (count < maxCount) ++count;
}

bool CUSBPrinterCtrl::WaitForPrintEnd() {
  if (!NeedsOutPipe()) return false;
  plat::Sleep(kUnsolicitedPause);
  // Other holders may need the printer between the reads: the pipes are held only for each read.
  ClosePort();
  int32_t previousStage = 0;
  const uint32_t start = plat::GetTickCount();
  for (;;) {
    if (!WaitAndOpenBulk("USB", kReopenPeriod, kReopenTimeout)) return false;
    uint8_t reply[kStatusSize];
    const bool read = ReadReply(reply, sizeof(reply));
    // Saved before CloseBulk and put back on a failed read, so the close cannot replace the read's
    // error.
    const int32_t readError = m_lastError;
    CloseBulk();
    if (!read) {
      m_lastError = readError;
      return false;
    }
    m_lastError = ConvertStatus(reply);
    const int32_t stage = StageFromStatusChar(reply[7]);
    switch (m_lastError) {
      case kStatusIdle:
        IncrementCount();
        // Idle counts the last sheet, while stopped ends the wait without counting.
        return true;
      case kStatusStopped:
        return true;
      case kStatusPrinting:
        // A drop in stage means another sheet has begun: '1' then 'Y', which is 6 then 2, counts
        // one and reports the new count to the callback.
        if (stage < previousStage) {
          IncrementCount();
          if (progressCallback != nullptr) progressCallback(0, 0, GetPrinterIndex(), userData, count);
        }
        previousStage = stage;
        if (plat::GetTickCount() - start >= kPrintingWaitLimit) return false;
        plat::Sleep(kPrintingPause);
        break;
      case 1002:
        // Error 1002 counts the sheet only when the last stage seen was past 'Y'.
        if (previousStage > 2) IncrementCount();
        return false;
      default:
        return false;
    }
  }
}

QX_PRINTCTL_END
