// How the 23 family's status and job replies become result codes.
#include <cstring>
#include <iterator>

#include "profile/build_exports.h"
#include "link/api_error.h"
#include "link/family23/usb_printer23.h"

QX_PRINTCTL_BEGIN

namespace {

// Job states: still queued or printing, and finished.
constexpr uint8_t kJobQueued = 16;
constexpr uint8_t kJobPrinting = 32;
constexpr uint8_t kJobPrintingLast = 80;
// Only this state goes on to sub-state decoding; any state other than these four is reported as
// finished with Error_Something.
constexpr uint8_t kJobFinished = 128;

// The finishing codes of the sub-states that report a stopped job: code 0x0000, 0x1000, 0x2000, ...
int32_t StoppedJobCode(uint8_t subState, uint16_t code) {
  // One row per stopped sub-state; results[i] answers code i * 0x1000, so sub-state 0xA0 with code
  // 0x2000 gives 1322.
  struct Row {
    uint8_t subState;
    int32_t results[3];  // by code / 0x1000; 0 where the sub-state has no such code
  };
  static constexpr Row kRows[] = {
      {0x80, {1300, 1301, 0}},
      {0x90, {1310, 1311, 0}},
      {0xA0, {1320, 1321, 1322}},
  };
  for (const Row& row : kRows) {
    if (row.subState != subState) continue;
    // The top four bits, 0..15: never negative, so only the upper bound needs a check.
    const int index = code >> 12;
    // A known sub-state with any other code is an error, not -1, so the caller never falls back to
    // the plain status decoding: 0xA0 with 0x1001 has low bits set, and 0x80 with 0x2000 hits a 0
    // entry.
    if ((code & 0x0FFF) != 0 || index > 2 || row.results[index] == 0) return Error_Something;
    return row.results[index];
  }
  // -1 means no row matched; it differs from every table result and from Error_Something, and
  // JobStatusToErrorCode tests for exactly this value.
  return -1;
}

}  // namespace

// For s0 from 0 to 12 the table alone decides and s1, s2 are ignored. Otherwise s1 is the high
// byte of the word: s0 13 with 0x08, 0x07 gives 0x0807 and 1113. Unlisted words give
// Error_Something.
int32_t CUSBPrinter23::StatusToErrorCode(uint8_t s0, uint8_t s1, uint8_t s2) {
  static constexpr int32_t kByState[] = {0, 1111, 1015, 1002, 1006, 1017, 1014, 1008, 1016, 1001, 1013, 1112, 1106};
  if (s0 < std::size(kByState)) return kByState[s0];
  switch (MakeWord(s1, s2)) {
    case 0x0707: return 1003;
    case 0x0807: return 1113;
    case 0x0808: return 1004;
    case 0x0907:
    case 0x090F: return 1103;
    case 0x0A0F:
    case 0x0E0F: return 1109;
    default: return Error_Something;
  }
}

// status needs six bytes: 3..5 give the error, 2 a warning, 0..1 the state and 4..5 the detail.
// The returned code is the same whether or not out is given.
int32_t CUSBPrinter23::PrinterStatusToErrorCode(const uint8_t* status, QXDStatusInfo* out) {
  if (status == nullptr) return Error_Something;
  int32_t code = StatusToErrorCode(status[3], status[4], status[5]);
  // Only the exact values 0x40 and 0x80 count; 0xC0, or any error code, leaves the result as it
  // is.
  if (code == 0 && (status[2] == 0x40 || status[2] == 0x80)) code = 1011;  // a warning: work goes on
  if (out != nullptr) {
    // Zeroing first leaves printerStatus 0 for an unlisted state word and keeps every field not
    // set below at 0.
    std::memset(out, 0, sizeof(*out));
    switch (MakeWord(status[0], status[1])) {
      case 0x2000: out->printerStatus = 1; break;
      case 0x3000:
      case 0x8000: out->printerStatus = 2; break;
      case 0x5000: out->printerStatus = 3; break;
      case 0x6000: out->printerStatus = BuildProfile::kStatusOfState6000; break;
      default: break;
    }
    out->detail = MakeWord(status[4], status[5]);
  }
  return code;
}

bool CUSBPrinter23::JobStatusToErrorCode(const uint8_t* job, int32_t* code) {
  int32_t result = Error_Something;
  bool finished = true;
  if (job != nullptr) {
    const uint8_t state = job[0], subState = job[1];
    if (state == kJobQueued || state == kJobPrinting || state == kJobPrintingLast) {
      finished = false;
      result = 0;
    } else if (state == kJobFinished) {
      // The stopped sub-states 0x80, 0x90 and 0xA0 are all above 127, so a matching row never
      // reaches the branches below.
      const int32_t stopped = StoppedJobCode(subState, MakeWord(job[2], job[3]));
      if (stopped != -1) {
        result = stopped;
      } else if (subState == 0) {
        result = 0;
      } else if (subState <= 127) {
        // Example: 0x7F with 0x08, 0x08 has no row and gives 1004. Sub-states 129 to 255 without a
        // row keep Error_Something.
        result = StatusToErrorCode(subState, job[2], job[3]);
      }
    }
  }
  // finished is returned even when code is null.
  if (code != nullptr) *code = result;
  return finished;
}

QX_PRINTCTL_END
