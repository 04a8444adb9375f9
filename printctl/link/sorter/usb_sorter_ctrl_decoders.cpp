// The sorter's replies as the library reports them.
#include "link/api_error.h"
#include "link/sorter/usb_sorter_ctrl.h"

QX_PRINTCTL_BEGIN

namespace {

// Bytes first..last give firstCode onwards, or firstCode each when `oneCode`.
struct CodeRange {
  uint8_t first;
  uint8_t last;
  int32_t firstCode;
  bool oneCode = false;
};

// The sorter's error byte of its status reply.
constexpr CodeRange kSorterErrors[] = {
    {0, 0, 0},           {160, 160, 2141},    {161, 175, 2151},    {176, 191, 2170},
    {193, 194, 2131},    {209, 214, 2121},    {225, 231, 2111},
};

// The detail byte of a job in error.
constexpr CodeRange kJobErrors[] = {
    {0, 0, 0}, {1, 2, 1, true}, {17, 19, 2011}, {33, 34, 2021}, {49, 50, 2031},
};

// Returns the first range that holds `value`, so the table's order decides any overlap.
template <size_t N>
bool LookUp(const CodeRange (&table)[N], uint8_t value, int32_t* code) {
  for (const CodeRange& range : table) {
    if (value < range.first || value > range.last) continue;
    *code = range.oneCode ? range.firstCode : range.firstCode + (value - range.first);
    return true;
  }
  *code = Error_Something;
  return false;
}

}  // namespace

// Only nibbles 0 to 2 are known. Any other nibble gives Error_Something, which DecodeSorterStatus
// treats as invalid.
int32_t CUSBSorterCtrl::BinStateToErrorCode(uint8_t nibble) {
  switch (nibble) {
    case 0: return 0;
    case 1: return kSorterBinState1;
    case 2: return kSorterBinState2;
    default: return Error_Something;
  }
}

bool CUSBSorterCtrl::SorterErrorToErrorCode(uint8_t value, int32_t* code) {
  return LookUp(kSorterErrors, value, code);
}

bool CUSBSorterCtrl::JobStateToErrorCode(uint8_t value, int32_t* code) {
  return LookUp(kJobErrors, value, code);
}

// Decodes the bins from byte 3, the order from byte 4, level and switches 1 and 2 from byte 5, and
// switch 3 and the setting from byte 6. A bad field makes the result false while later fields are
// still decoded. The one exception is a setting above 3, which returns at once.
bool CUSBSorterCtrl::DecodeSorterStatus(const uint8_t* reply, PSSorterStatus* status) {
  bool valid = true;
  // The high nibble is bin 1 and the low nibble is bin 2. For example, 0x12 gives 2101 and 2102.
  status->bin1State = BinStateToErrorCode(reply[3] >> 4);
  status->bin2State = BinStateToErrorCode(reply[3] & 0x0F);
  valid = valid && status->bin1State != Error_Something && status->bin2State != Error_Something;

  // 0xEE maps to order state 2. Any other byte besides 0 and 1 is invalid.
  switch (reply[4]) {
    case 0x00: status->orderState = 0; break;
    case 0x01: status->orderState = 1; break;
    case 0xEE: status->orderState = 2; break;
    default: valid = false; break;
  }

  // The level runs backwards against the top two bits: 00 gives 3 and 10 gives 1. For example,
  // 0x40 has bits 01, so level 2.
  switch (reply[5] >> 6) {
    case 0: status->level = 3; break;
    case 1: status->level = 2; break;
    case 2: status->level = 1; break;
    default: valid = false; break;
  }
  switch ((reply[5] >> 4) & 0x03) {
    case 0: status->switch1 = 1; break;
    case 1: status->switch1 = 0; break;
    default: valid = false; break;
  }
  switch (reply[5] & 0x0F) {
    case 0: status->switch2 = 1; break;
    case 1: status->switch2 = 0; break;
    default: valid = false; break;
  }
  switch (reply[6] >> 4) {
    case 0: status->switch3 = 0; break;
    case 1: status->switch3 = 1; break;
    default: valid = false; break;
  }
  const uint8_t setting = reply[6] & 0x0F;
  // Rejected before it is stored, so status->setting stays unchanged for values 4 to 15.
  if (setting > 3) return false;
  status->setting = setting;
  return valid;
}

void CUSBSorterCtrl::DecodeJobStatus(const uint8_t* reply, PSSorterJobStatus* entry) {
  entry->tag = reply[3];
  // Bytes 4 and 5 form the value, with byte 4 high. The test expects 0x12, 0x34 to give 0x1234.
  entry->value = MakeWord(reply[4], reply[5]);
  entry->state = reply[6];
  entry->detail = reply[7];
}

QX_PRINTCTL_END
