// The information reads of the 4k series: counter, firmware, media, paper, serial number and error
// history.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "link/series4k/usb_printer_ctrl4k.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint32_t kBlockWait = 50;
constexpr uint32_t kPaperWarningSettle = 1000;

// The serial number sits in data item 110: 24 bytes read, of which the characters start at byte
// 12, so 6 UTF-16 units fill the other 12.
constexpr uint8_t kSerialNumberIndex = 110;
constexpr uint16_t kSerialDataSize = 24;
constexpr uint32_t kSerialDataOffset = 12;

// The reply echoes these bytes, with the lead byte kReplyLead in place of ESC; the entries follow
// the echo.
constexpr uint8_t kErrorHistoryCommand[] = {CUSBPrinterCtrl4k::kEsc, 'j', '6', 'E'};
// Only the first 10 bytes of each 16-byte entry are parsed: 2 hex digits, 2 hex digits, 6 decimal
// digits.
constexpr uint32_t kErrorHistoryEntrySize = 16;

// Remaining sheets (15 bits) and the warning state in bytes 42-43 of the '!' block.
template <class Record>
void ReadPaperRest(const uint8_t* block, Record* record) {
  // For bytes 0x81 and 0x2C, sheets are 0x01 × 256 + 0x2C = 300 and the state is 1, so restSheet
  // never exceeds 0x7FFF.
  record->restSheet = static_cast<uint16_t>((block[42] & 0x7F) * 256 + block[43]);
  record->restState = block[42] >> 7;
}

// `digits` characters of `text` as a number in `base`.
long ParseField(const uint8_t* text, size_t digits, int base) {
  // The zeroed 8-byte field keeps a terminator for up to 7 digits; strtol stops at the first
  // invalid character, so junk yields 0 or a partial number.
  char field[8] = {};
  std::memcpy(field, text, digits);
  return std::strtol(field, nullptr, base);
}

}  // namespace

int32_t CUSBPrinterCtrl4k::DecodeBcdCounter(const uint8_t* digits) {
  int32_t value = 0;
  // Each byte holds two digits, high nibble first: 0x12 0x34 0x56 gives 123456. Nibbles above 9
  // are not refused, so all-0xFF gives 165 × 10000 + 165 × 100 + 165 = 1666665.
  for (int i = 0; i < 3; ++i) value = value * 100 + (digits[i] >> 4) * 10 + (digits[i] & 0x0F);
  return value;
}

bool CUSBPrinterCtrl4k::GetTotalPrintCount2(int32_t* count) {
  if (count == nullptr) {
    m_lastError = kErrorNullPointer4k;
    return false;
  }
  *count = 0;
  if (!NeedsBothPipes()) return false;
  uint8_t block[kInfoBlockSize];
  if (!ReadInfo(block, kCounterBlock, GetInfoWaitTime(printerID))) return false;
  *count = DecodeBcdCounter(block + 33);
  return true;
}

bool CUSBPrinterCtrl4k::GetFWInfo(QX4FWInfo* info) {
  if (info == nullptr) {
    m_lastError = kErrorNullPointer4k;
    return false;
  }
  if (!NeedsBothPipes()) return false;
  // Cleared first, so a failed read leaves every version field zero.
  std::memset(info, 0, sizeof(*info));
  uint8_t block[kInfoBlockSize];
  if (!ReadInfo(block, kCounterBlock, GetInfoWaitTime(printerID))) return false;
  std::memcpy(info->version_info1, block + 6, sizeof(info->version_info1));
  std::memcpy(info->version_info2, block + 12, sizeof(info->version_info2));
  std::memcpy(info->version_info3, block + 24, sizeof(info->version_info3));
  return true;
}

bool CUSBPrinterCtrl4k::GetMediaInfo(QX4MediaBytes* media) {
  if (media == nullptr) {
    m_lastError = kErrorNullPointer4k;
    return false;
  }
  // 0xFFFF stays when any later step fails; GetMediaType then reports it as -1.
  media->mediaType = 0xFFFF;
  media->mediaBackInfo = 0;
  if (!NeedsBothPipes()) return false;
  uint8_t block[kInfoBlockSize];
  if (!ReadInfo(block, kMediaBlock, kBlockWait)) return false;
  media->mediaType = block[14];
  media->mediaBackInfo = block[26];
  return true;
}

bool CUSBPrinterCtrl4k::GetMediaType(int16_t* mediaType) {
  if (mediaType == nullptr) {
    m_lastError = kErrorNullPointer4k;
    return false;
  }
  QX4MediaBytes media;
  const bool ok = GetMediaInfo(&media);
  *mediaType = static_cast<int16_t>(media.mediaType);
  return ok;
}

bool CUSBPrinterCtrl4k::WarningPaperRest(QX4PaperRest* rest) {
  if (rest == nullptr) {
    m_lastError = kErrorNullPointer4k;
    return false;
  }
  if (!NeedsBothPipes()) return false;
  uint8_t block[kInfoBlockSize];
  if (!ReadInfo(block, kStatusBlock, kBlockWait)) return false;
  // A non-zero byte 6 together with 0xFF in byte 16 ends the call with Error_Busy before any page
  // is written.
  if (block[6] != 0 && block[16] == 0xFF) {
    m_lastError = Error_Busy;
    return false;
  }
  uint8_t page[kInfoBlockSize] = {kPaperBlock, '.'};
  page[7] = 0x08;
  // A negative level leaves byte 44 at zero; otherwise the low 5 bits go with the top bit set, so
  // level 3 becomes 0x83 and level 40 becomes 0x88.
  if (rest->warningLevel >= 0) page[44] = static_cast<uint8_t>((rest->warningLevel & 0x1F) | 0x80);
  if (!WriteParameterPage(page)) {
    plat::Sleep(kFailedWritePause);
    return false;
  }
  plat::Sleep(kPaperWarningSettle);
  // The paper block is read back so the caller gets the sheets and state that apply after the
  // page.
  if (!ReadInfo(block, kPaperBlock, kBlockWait)) return false;
  ReadPaperRest(block, rest);
  return true;
}

bool CUSBPrinterCtrl4k::CheckPaperRemain(QX4PaperRemain* remain) {
  if (remain == nullptr) {
    m_lastError = kErrorNullPointer4k;
    return false;
  }
  if (!NeedsBothPipes()) return false;
  uint8_t block[kInfoBlockSize];
  if (!ReadInfo(block, kPaperBlock, kBlockWait)) return false;
  ReadPaperRest(block, remain);
  return true;
}

// Decodes little-endian UTF-16 units into UTF-8 and stops at a zero unit, after `characters`
// units, or when the next character and the terminator would not fit; with outSize 0 nothing is
// written.
void CUSBPrinterCtrl4k::ConvertToAnsi(const uint8_t* utf16, uint32_t characters, char* out, uint32_t outSize) {
  if (outSize == 0) return;
  uint32_t used = 0;
  for (uint32_t i = 0; i < characters; ++i) {
    uint32_t unit = utf16[2 * i] | (utf16[2 * i + 1] << 8);
    if (unit == 0) break;
    // A high surrogate as the last unit, or one not followed by a low unit, is left alone and
    // becomes '?'.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < characters) {
      const uint32_t low = utf16[2 * i + 2] | (utf16[2 * i + 3] << 8);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes four bytes.
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    uint8_t bytes[4];
    uint32_t n = 0;
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      bytes[n++] = '?';  // a lone surrogate is no character
    } else if (unit < 0x80) {
      bytes[n++] = static_cast<uint8_t>(unit);
    } else if (unit < 0x800) {
      bytes[n++] = static_cast<uint8_t>(0xC0 | (unit >> 6));
      bytes[n++] = static_cast<uint8_t>(0x80 | (unit & 0x3F));
    } else if (unit < 0x10000) {
      bytes[n++] = static_cast<uint8_t>(0xE0 | (unit >> 12));
      bytes[n++] = static_cast<uint8_t>(0x80 | ((unit >> 6) & 0x3F));
      bytes[n++] = static_cast<uint8_t>(0x80 | (unit & 0x3F));
    } else {
      bytes[n++] = static_cast<uint8_t>(0xF0 | (unit >> 18));
      bytes[n++] = static_cast<uint8_t>(0x80 | ((unit >> 12) & 0x3F));
      bytes[n++] = static_cast<uint8_t>(0x80 | ((unit >> 6) & 0x3F));
      bytes[n++] = static_cast<uint8_t>(0x80 | (unit & 0x3F));
    }
    // With outSize 4, "ab" followed by a 3-byte character stops at 2 + 3 ≥ 4, leaving "ab" and its
    // terminator.
    if (used + n >= outSize) break;  // only whole characters, and room for the terminator
    std::memcpy(out + used, bytes, n);
    used += n;
  }
  out[used] = '\0';
}

bool CUSBPrinterCtrl4k::Get_iSerialNumber(char* serial) {
  if (serial == nullptr) {
    m_lastError = kErrorNullPointer4k;
    return false;
  }
  // Zeroed first, so any failure leaves an empty serial; this call writes only these
  // kSerialNumberSize bytes of the caller's field.
  std::memset(serial, 0, kSerialNumberSize);
  if (!NeedsBothPipes()) return false;
  uint8_t data[kSerialDataSize];
  if (!ReadData(data, kSerialNumberIndex, kSerialDataSize)) return false;
  // Six characters may take more than six bytes once converted; the caller's field holds six.
  char converted[4 * kSerialNumberSize + 1];
  ConvertToAnsi(data + kSerialDataOffset, kSerialNumberSize, converted, sizeof(converted));
  // A longer converted text is cut at kSerialNumberSize bytes, and no terminator is copied.
  std::memcpy(serial, converted, std::min<size_t>(std::strlen(converted), kSerialNumberSize));
  return true;
}

void CUSBPrinterCtrl4k::DecodeErrorHistory(const uint8_t* reply, QX4ErrorHistoryEntry* entries) {
  const uint8_t* entry = reply + sizeof(kErrorHistoryCommand);
  // Fills exactly kErrorHistoryEntries entries, so the caller's array must hold at least that
  // many.
  for (int32_t i = 0; i < kErrorHistoryEntries; ++i, entry += kErrorHistoryEntrySize) {
    // An entry starting "1A2B000123" gives code1 0x1A, code2 0x2B and count 123.
    entries[i].code1 = static_cast<uint8_t>(ParseField(entry, 2, 16));
    entries[i].code2 = static_cast<uint8_t>(ParseField(entry + 2, 2, 16));
    entries[i].count = static_cast<int32_t>(ParseField(entry + 4, 6, 10));
  }
}

bool CUSBPrinterCtrl4k::ReadErrorHistory(QX4ErrorHistoryEntry* entries) {
  if (entries == nullptr) {
    m_lastError = kErrorNullPointer4k;
    return false;
  }
  if (!NeedsBothPipes()) return false;
  uint8_t reply[kErrorHistoryReplySize];
  if (!Exchange(kErrorHistoryCommand, sizeof(kErrorHistoryCommand), kReplyDelay, reply, sizeof(reply))) return false;
  // The reply must start with kReplyLead followed by 'j', '6', 'E'; anything else is
  // Error_Something.
  if (reply[0] != kReplyLead || std::memcmp(reply + 1, kErrorHistoryCommand + 1, 3) != 0) {
    m_lastError = Error_Something;
    return false;
  }
  DecodeErrorHistory(reply, entries);
  return true;
}

bool CUSBPrinterCtrl4k::GetErrorHistory(QX4ErrorHistoryEntry* entries) {
  if (entries == nullptr) {
    m_lastError = kErrorNullPointer4k;
    return false;
  }
  const int32_t on = 1;
  const int32_t off = 0;
  // The history is answered only in test mode, and the printer is always put back to normal.
  const bool read = SetTestMode(&on) && ReadErrorHistory(entries);
  // Normal mode is requested in every case, and its result counts toward the return value.
  const bool normal = SetTestMode(&off);
  return read && normal;
}

QX_PRINTCTL_END
