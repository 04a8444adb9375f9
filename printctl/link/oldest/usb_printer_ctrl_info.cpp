// The information commands: counter, printer number, media IC, firmware and the paper warning.
#include <cstring>

#include "link/model_tables.h"
#include "link/oldest/usb_printer_ctrl.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

// Length of the printer number, both in the write and in the reply after its five-byte header.
constexpr uint32_t kNumberSize = 10;
constexpr uint8_t kReadFirmware = 1;
constexpr uint8_t kReadPaper = 2;
constexpr uint8_t kReadCounter = 4;
constexpr uint8_t kReadNumber = 0x10;
// Printer 5 answers the firmware request where other printers answer the counter request, and its
// count sits at another offset.
constexpr int16_t kPrinter5 = 5;

// E4 72 n 00 length.
bool HasInfoHeader(const uint8_t* reply, uint8_t n, uint8_t length) {
  // Needs at least five reply bytes; the length byte must match what the caller expects for
  // request n.
  return reply[0] == CUSBPrinterCtrl::kReplyLead && reply[1] == 'r' && reply[2] == n && reply[3] == 0 &&
         reply[4] == length;
}

}  // namespace

// A null record fails with kErrorBadParameter before the capability table is asked; a capability
// of 0 in that column gives Error_NotSupported.
bool CUSBPrinterCtrl::NeedsRecordAndColumn(const void* record, int16_t printerID, int16_t column) {
  if (record == nullptr) {
    m_lastError = kErrorBadParameter;
    return false;
  }
  if (GetPrinterCapability(printerID, column) == 0) {
    m_lastError = Error_NotSupported;
    return false;
  }
  return true;
}

// Reads three packed BCD bytes, two digits each with the high nibble first, into one six-digit
// number: 0x01 0x23 0x45 gives 1, then 123, then 12345. Nibbles above 9 are not checked.
int32_t CUSBPrinterCtrl::DecodeBcdCount(const uint8_t* digits) {
  int32_t value = 0;
  for (int i = 0; i < 3; ++i) value = value * 100 + (digits[i] >> 4) * 10 + (digits[i] & 0x0F);
  return value;
}

// Printer 5 sends the firmware request, takes 25 bytes and expects length 0x14, with the count
// from byte 6; other printers send the counter request, take 8 bytes and expect length 3, with the
// count from byte 5. A null count fails before the pipes are checked, and a bad header zeroes the
// count.
bool CUSBPrinterCtrl::GetTotalPrintCount(int32_t* count, int16_t printerID) {
  if (count == nullptr) {
    m_lastError = kErrorBadParameter;
    return false;
  }
  if (!NeedsBothPipes()) return false;
  const bool p5 = printerID == kPrinter5;
  const uint8_t head[] = {kEsc, 'r', p5 ? kReadFirmware : kReadCounter};
  uint8_t reply[25] = {};
  const uint32_t length = p5 ? 25 : 8;
  if (!Exchange(head, sizeof(head), reply, length)) return false;
  if (!HasInfoHeader(reply, head[2], p5 ? 0x14 : 0x03)) {
    *count = 0;
    m_lastError = Error_Something;
    return false;
  }
  *count = DecodeBcdCount(reply + (p5 ? 6 : 5));
  return true;
}

bool CUSBPrinterCtrl::SetPrinterNumber(const QXXPrinterNumber* number, int16_t printerID) {
  if (!NeedsRecordAndColumn(number, printerID, kCapPrinterNumber)) return false;
  if (!NeedsOutPipe()) return false;
  const uint8_t head[] = {kEsc, 'E', 'S', 0x10, 0x00, kNumberSize};
  if (!WriteBlock(head, sizeof(head))) return false;
  // The ten bytes of number->number go out as they are, with no terminator added.
  return WriteBlock(reinterpret_cast<const uint8_t*>(number->number), kNumberSize);
}

bool CUSBPrinterCtrl::GetPrinterNumber(QXXPrinterNumber* number, int16_t printerID) {
  if (!NeedsRecordAndColumn(number, printerID, kCapPrinterNumber)) return false;
  if (!NeedsBothPipes()) return false;
  const uint8_t head[] = {kEsc, 'r', kReadNumber};
  // Five header bytes, then the ten number bytes; a bad header clears the caller's number.
  uint8_t reply[5 + kNumberSize];
  if (!Exchange(head, sizeof(head), reply, sizeof(reply))) return false;
  if (!HasInfoHeader(reply, kReadNumber, kNumberSize)) {
    std::memset(number->number, 0, kNumberSize);
    m_lastError = Error_Something;
    return false;
  }
  std::memcpy(number->number, reply + 5, kNumberSize);
  return true;
}

bool CUSBPrinterCtrl::GetMediaIcInfo(QXXMediaIcInfo* info, int16_t printerID) {
  // Set to -1 before any check, so every later failure with a non-null record leaves -1; only a
  // valid reply writes the IC byte and zeroes the other two fields.
  if (info != nullptr) info->mediaIc = info->reserved1 = info->reserved2 = -1;
  if (!NeedsRecordAndColumn(info, printerID, kCapMediaIcInfo)) return false;
  if (!NeedsBothPipes()) return false;
  const uint8_t head[] = {kEsc, 'V', '$'};
  uint8_t reply[kMediaBlockSize];
  if (!Exchange(head, sizeof(head), reply, sizeof(reply))) return false;
  if (reply[0] != '$' || reply[1] != '.' || reply[2] != 0) {
    m_lastError = Error_Something;
    return false;
  }
  info->mediaIc = reply[13];
  info->reserved1 = info->reserved2 = 0;
  return true;
}

bool CUSBPrinterCtrl::GetFWInfo(QXXFWInfo* info, int16_t printerID) {
  if (info != nullptr) std::memset(info, 0, sizeof(*info));
  if (!NeedsRecordAndColumn(info, printerID, kCapFirmwareInfo)) return false;
  if (!NeedsBothPipes()) return false;
  const bool p5 = printerID == kPrinter5;
  const uint8_t head[] = {kEsc, 'r', kReadFirmware};
  uint8_t reply[53] = {};
  if (!Exchange(head, sizeof(head), reply, p5 ? 25 : 53)) return false;
  plat::Sleep(kReplyDelay);
  if (!HasInfoHeader(reply, kReadFirmware, p5 ? 0x14 : 0x30)) {
    m_lastError = Error_Something;
    return false;
  }
  // Three five-byte version fields from bytes 10, 15 and 20; the third is copied only for printer
  // 5 or for a printer with the extended firmware capability, and otherwise stays zero from the
  // memset.
  std::memcpy(info->version_info1, reply + 10, 5);
  std::memcpy(info->version_info2, reply + 15, 5);
  if (p5 || GetPrinterCapability(printerID, kCapExtendedFirmware) != 0) std::memcpy(info->version_info3, reply + 20, 5);
  return true;
}

bool CUSBPrinterCtrl::WarningPaperRest(QXXPaperRest* rest) {
  if (rest == nullptr) {
    m_lastError = kErrorBadParameter;
    return false;
  }
  if (!NeedsBothPipes()) return false;
  // Parameter page 0x21 with byte 7 set; byte 44 carries the warning level's low four bits with
  // the top bit set, and a negative level leaves it 0.
  uint8_t page[kBlockSize] = {0x21, '.'};
  page[7] = 0x08;
  if (rest->warningLevel >= 0) page[44] = static_cast<uint8_t>((rest->warningLevel & 0x0F) | 0x80);
  if (!WriteParameterPage(page)) return false;
  // The page is taken before the request; the reply follows the request's own delay.
  plat::Sleep(kReplyDelay);
  const uint8_t head[] = {kEsc, 'r', kReadPaper};
  uint8_t reply[kStatusSize];
  if (!Exchange(head, sizeof(head), reply, sizeof(reply))) return false;
  if (!HasInfoHeader(reply, kReadPaper, 0x03)) {
    m_lastError = Error_Something;
    return false;
  }
  rest->restState = reply[5];
  // The remaining sheets are big-endian, so bytes 0x01 0x2C give 300.
  rest->restSheet = static_cast<uint16_t>(reply[6] * 256 + reply[7]);
  return true;
}

QX_PRINTCTL_END
