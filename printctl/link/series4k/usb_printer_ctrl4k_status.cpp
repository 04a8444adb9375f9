// The status block of the 4k series and its two decoders: series 8 reports its states in other
// fields than the rest of the series.
#include <algorithm>
#include <initializer_list>

#include "link/series4k/usb_printer_ctrl4k.h"

QX_PRINTCTL_BEGIN

namespace {

// The fields of the status block the decoders read.
struct StatusFields {
  uint8_t stage;     // byte 6
  uint16_t d;        // bytes 10-11, status code
  uint8_t a;         // byte 12
  uint8_t b;         // byte 13
  uint16_t e;        // bytes 14-15, error code
  uint8_t f;         // byte 16, memory and print flags
};

// Reads two-byte fields high byte first: bytes 0x08, 0x02 at 14-15 give e = 0x0802; the block
// needs at least 17 bytes.
StatusFields ReadFields(const uint8_t* block) {
  return {block[6],
          static_cast<uint16_t>((block[10] << 8) | block[11]),
          block[12],
          block[13],
          static_cast<uint16_t>((block[14] << 8) | block[15]),
          block[16]};
}

bool IsOneOf(uint16_t value, std::initializer_list<uint16_t> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// Both ends are inclusive.
bool InRange(uint16_t value, uint16_t low, uint16_t high) { return value >= low && value <= high; }

// The first matching rule wins, so order decides: d 0x0800 beats every error code, the listed e
// codes beat the 0x2xxx status codes, and d 0x2200 with e 0x2010 gives 1109, not 1103.
int32_t StatusCodeA(const StatusFields& s) {
  const uint16_t d = s.d;
  const uint16_t e = s.e;
  if (d == 0x0800) return 1013;
  if (IsOneOf(e, {0x2000, 0x2010, 0x2020, 0x2030, 0x2040})) return 1109;
  if (IsOneOf(d, {0x2200, 0x2210, 0x2213, 0x2600, 0x2620})) return 1103;
  if (IsOneOf(d, {0x2300, 0x2305, 0x2310, 0x2320, 0x2400, 0x2410, 0x2420, 0x2800, 0x2820})) return 1104;
  // Any other 0x2xxx status returns 1 before the 0x01xx and 0x08xx error codes are seen.
  if (InRange(d, 0x2000, 0x2FFF)) return 1;
  if (e == 0x0150) return 1106;
  if (e == 0x0801) return 1107;
  if (e == 0x0802) return 1108;
  if (IsOneOf(e, {0x0803, 0x0804, 0x0809})) return 1109;
  // Tested after those error codes, so d 0x1112 with e 0x0150 gives 1106.
  if (InRange(d, 0x1111, 0x1113) || d == 0x1120) return 1102;
  if (InRange(d, 0x1114, 0x1117) || InRange(d, 0x1121, 0x1123)) return 1003;
  if (InRange(d, 0x1000, 0x1FFF)) return 1;
  if (IsOneOf(d, {0x3300, 0x3400, 0x3800})) return 1105;
  if (InRange(d, 0x3000, 0x3FFF)) return 1;
  // Byte b is tested before e 0x0210, so b 0x08 with e 0x0210 gives 1008.
  if (s.b == 0x08) return 1008;
  if (e == 0x0210) return 1006;
  if (e == 0x02F0) return 1015;
  if (e == 0x0201) return 1017;
  if (s.b == 0x80) return 1016;
  if (s.b == 0x01) return 1002;
  if (s.a == 0x02) return 1001;
  if (s.a == 0x10) return 1101;
  if (e == 0x0203) return 1014;
  if (e == 0x1000) return CUSBPrinterCtrl4k::kStatusWarning;
  // Any leftover a, b or e gives 1; byte f is never read by this decoder.
  if (s.a != 0 || s.b != 0 || e != 0) return 1;
  // Only d 0, 2 or 4 is idle; 1, 6 or 0x4000 gives 1.
  if (IsOneOf(d, {0, 2, 4})) return 0;
  return 1;
}

// Error codes come first, then bytes a and b, then status-code groups; flags 0xFF mean printing
// and beat the 0x1000 warning, and 0 needs a, b, d and e all zero.
int32_t StatusCodeB(const StatusFields& s) {
  const uint16_t d = s.d;
  const uint16_t e = s.e;
  if (e == 0x0803) return 1109;
  if (e == 0x2020) return 1103;
  if (e == 0x2000) return 1109;
  if (e == 0x0802) return 1108;
  if (e == 0x0801) return 1107;
  if (s.a == 0x10) return 1101;
  if (s.a == 0x08) return 1014;
  if (s.b == 0x08) return 1006;
  if (IsOneOf(d, {0x2220, 0x2230, 0x2250})) return 1103;
  if (InRange(d, 0x2200, 0x22FF)) return 1;
  if (IsOneOf(d, {0x1110, 0x1120, 0x1130, 0x1140})) return 1003;
  if (s.b == 0x04) return 1008;
  if (d == 0x0800) return 1013;
  if (d == 0x0400) return 1110;
  if (s.a == 0x02) return 1005;
  if (d == 0x1150) return 1003;
  if (s.b == 0x01) return 1002;
  if (s.f == 0xFF) return CUSBPrinterCtrl4k::kStatusPrinting;
  if (e == 0x1000) return CUSBPrinterCtrl4k::kStatusWarning;
  if (s.a != 0 || s.b != 0 || d != 0 || e != 0) return 1;
  return 0;
}

}  // namespace

int32_t CUSBPrinterCtrl4k::ConvertStatusA(const uint8_t* block, int32_t* state) {
  const StatusFields s = ReadFields(block);
  if (state != nullptr) {
    // Any stage byte marks the state busy (1) whatever d holds; the state is set apart from the
    // code and skipped when state is null.
    if (s.stage != 0) {
      *state = 1;
    } else if (s.d == 2) {
      *state = 2;
    } else if (s.d == 4) {
      *state = 3;
    } else {
      *state = 0;
    }
  }
  return StatusCodeA(s);
}

int32_t CUSBPrinterCtrl4k::ConvertStatusB(const uint8_t* block, int32_t* state) {
  const StatusFields s = ReadFields(block);
  // Series 8's state is only 0 or 1, taken from the stage byte.
  if (state != nullptr) *state = s.stage != 0 ? 1 : 0;
  return StatusCodeB(s);
}

int32_t CUSBPrinterCtrl4k::ConvertStatus(const uint8_t* block, int32_t* state) const {
  // Model 19 takes decoder B; 180, 14 and -1 take decoder A.
  return IsSeries8() ? ConvertStatusB(block, state) : ConvertStatusA(block, state);
}

bool CUSBPrinterCtrl4k::IsPrintingStage(char stage) {
  switch (stage) {
    case '1':
    case 'C':
    case 'M':
    case 'P':
    case 'S':
    case 'Y':
      return true;
    default:
      return false;
  }
}

int32_t CUSBPrinterCtrl4k::ReadStatus(int32_t* state) {
  // Needs both pipes; otherwise returns Error_Something without reading.
  if (!IsHandleOpen(kOutPipeMask | kInPipeMask)) return Error_Something;
  uint8_t block[kInfoBlockSize];
  // On a failed read the error that ReadInfo left is returned.
  if (!ReadInfo(block, kStatusBlock, kStatusWait)) return m_lastError;
  // The decoded code also becomes the last error.
  m_lastError = ConvertStatus(block, state);
  return m_lastError;
}

bool CUSBPrinterCtrl4k::GetMemoryStatusData(uint16_t* flags) {
  // Tested before the pipes, so a null pointer reports kErrorNullPointer4k even on a closed port.
  if (flags == nullptr) {
    m_lastError = kErrorNullPointer4k;
    return false;
  }
  if (!NeedsBothPipes()) return false;
  uint8_t block[kInfoBlockSize];
  if (!ReadInfo(block, kStatusBlock, kStatusWait)) return false;
  *flags = block[16];
  return true;
}

QX_PRINTCTL_END
