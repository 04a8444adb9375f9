// Framing, replies, queries and status of model 16's command set.
#include "link/model16/usb_printer16.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "profile/build_exports.h"
#include "link/model16/usb_printer16_reply.h"

// A command is 32 bytes: ESC and 'P' at bytes 0–1, the name at 2–7, the argument at 8–23 and the
// eight length digits at 24–31 (kLengthAt = 2 + 6 + 16 = 24, and 24 + 8 = 32 = kCommandSize).
QX_PRINTCTL_BEGIN

namespace {

constexpr size_t kNameSize = 6;
constexpr size_t kArgumentSize = 16;
constexpr size_t kNameAt = 2;
constexpr size_t kArgumentAt = kNameAt + kNameSize;
constexpr size_t kLengthAt = kArgumentAt + kArgumentSize;

// Reply buffer sizes passed to ReceiveReply: 8 bytes for the short queries and the status, 12 for
// the counter and the paper count. QueryNumber's local buffer is kCounterReply bytes, so either
// size fits in it.
constexpr uint32_t kShortReply16 = 8;
constexpr uint32_t kCounterReply = 12;
// GetPaperRemain subtracts this build constant from the reported number, and it widens the
// accepted range by the same amount so that the difference fits an int16_t.
constexpr long long kPaperRemainBase = BuildProfile::kPaperRemainBase16;

// Copies `text` into the field, cut to its size, spaces behind it.
void PutField(uint8_t* field, size_t size, const char* text) {
  // The field is blanked first, so a short or null text still leaves it padded. strnlen stops at
  // `size`, so a longer text is cut and no terminator enters the block. For example, "INFO" in 6
  // bytes becomes "INFO  ".
  std::memset(field, ' ', size);
  if (text == nullptr) return;
  const size_t n = strnlen(text, size);
  std::memcpy(field, text, n);
}

// The value of exactly eight decimal digits; -1 when one is not a digit.
int64_t ParseLengthDigits(const uint8_t* digits) {
  // The function takes no sign and skips no spaces. Eight nines give 99999999, which fits int64_t
  // with room to spare. "0000012A" gives -1.
  int64_t value = 0;
  for (uint32_t i = 0; i < CUSBPrinter16::kLengthDigits; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return -1;
    value = value * 10 + (digits[i] - '0');
  }
  return value;
}

// Maps the printer's status number to the error code that StatusToErrorCode returns. A status that
// is not listed gives Error_Something.
struct StatusCode {
  long long status;
  int32_t code;
};
constexpr StatusCode kStatusCodes[] = {
    {0, 0},       {1, 0},       {500, 0},     {510, 0},     {1000, 1013}, {1010, 1111}, {1100, 1002},
    {1200, 1001}, {1300, 1003}, {1400, 1015}, {1500, 1006}, {1600, 1000}, {2000, 1200}, {2100, 1201},
    {2200, 1202}, {2300, 1203}, {2400, 1204}, {2500, 1205}, {2600, 1206}, {2610, 1207}, {2700, 1210},
    {2800, 1220}, {3000, 1230},
};
// Status 1 maps to code 0, the same code as 0, so only the `printing` output tells printing apart
// from ready.
constexpr long long kStatusPrinting = 1;

}  // namespace

CUSBPrinter16::CUSBPrinter16() { m_deviceIdText = "MODEL:QX1600DW;"; }

// Stores the error as the last error and returns false, so callers can fail with one `return
// Fail(...)`.
bool CUSBPrinter16::Fail(int32_t error) {
  m_lastError = error;
  return false;
}

bool CUSBPrinter16::MakeCommand(uint8_t* block, const char* name, const char* argument, int64_t length) {
  // The bound is checked before any byte is written, so a rejected block stays untouched.
  if (block == nullptr || length > kMaxDataLength) return false;
  block[0] = kEsc;
  block[1] = 'P';
  PutField(block + kNameAt, kNameSize, name);
  PutField(block + kArgumentAt, kArgumentSize, argument);
  if (length <= 0) {
    std::memset(block + kLengthAt, ' ', kLengthDigits);
    return true;
  }
  char digits[24];  // room for any 64-bit value; the bound above keeps it to kLengthDigits
  // Zero-pads to eight digits: 300 becomes "00000300". Only kLengthDigits bytes are copied, so the
  // terminator does not enter the block.
  std::snprintf(digits, sizeof digits, "%08lld", static_cast<long long>(length));
  std::memcpy(block + kLengthAt, digits, kLengthDigits);
  return true;
}

bool CUSBPrinter16::SendCommand(CUSBPrinterCtrlBaseMtx* link, const char* name, const char* argument,
                                int64_t length) {
  uint8_t block[kCommandSize];
  // MakeCommand fails here only for an over-long length, because `block` is never null. A failure
  // of Send keeps whatever error Send recorded.
  if (!MakeCommand(block, name, argument, length)) return Fail(Error_Something);
  return Send(link, block, kCommandSize, nullptr);
}

bool CUSBPrinter16::ReceiveReply(CUSBPrinterCtrlBaseMtx* link, uint8_t* buffer, uint32_t bufferSize) {
  // A zero-sized buffer returns at once and reads nothing from the link.
  if (bufferSize == 0) return true;
  if (buffer == nullptr) return Fail(Error_Something);
  uint8_t digits[kLengthDigits];
  // Each reply starts with eight ASCII digits that give the length of the text after them. That
  // length is checked against the build's reply rule before anything is allocated.
  if (!Receive(link, digits, kLengthDigits, nullptr)) return false;
  const int64_t length = ParseLengthDigits(digits);
  if (length < 0 || !ReplyLengthAccepted(length, bufferSize)) return Fail(Error_Something);
  const auto n = static_cast<uint32_t>(length);
  // At least one byte is allocated, so a zero-length reply still has a valid pointer for
  // TakeReplyText. nothrow turns memory exhaustion into Error_MemAllocError.
  std::unique_ptr<uint8_t[]> text(new (std::nothrow) uint8_t[n == 0 ? 1 : n]);
  if (!text) return Fail(Error_MemAllocError);
  if (n > 0 && !Receive(link, text.get(), n, nullptr)) return false;
  if (!TakeReplyText(text.get(), n, buffer, bufferSize)) return Fail(Error_Something);
  return true;
}

bool CUSBPrinter16::QueryCommand(CUSBPrinterCtrlBaseMtx* link, const uint8_t* block, uint32_t blockLength,
                                 uint8_t* reply, uint32_t replySize, const char* prefix, uint32_t prefixLength) {
  // Both pipes must be open, because the query writes and then reads.
  if (link == nullptr ||
      !link->IsHandleOpen(CUSBPrinterCtrlBaseMtx::kOutPipeMask | CUSBPrinterCtrlBaseMtx::kInPipeMask)) {
    return Fail(Error_Something);
  }
  if (!Send(link, block, blockLength, nullptr)) return false;
  if (!ReceiveReply(link, reply, replySize)) return false;
  if (prefixLength == 0) return true;
  // The check `prefixLength > replySize` keeps memcmp inside the reply buffer. For example, prefix
  // "MT" passes on the reply "MT3".
  if (prefix == nullptr || prefixLength > replySize || std::memcmp(reply, prefix, prefixLength) != 0) {
    return Fail(Error_Something);
  }
  return true;
}

bool CUSBPrinter16::QueryNumber(CUSBPrinterCtrlBaseMtx* link, const char* name, const char* argument,
                                uint32_t replySize, const char* prefix, long long least, long long most,
                                bool digitsRequired, long long* value) {
  uint8_t block[kCommandSize];
  // The result is ignored because a length of 0 with a local block cannot fail.
  MakeCommand(block, name, argument, 0);
  uint8_t reply[kCounterReply] = {};
  const auto prefixLength = static_cast<uint32_t>(std::strlen(prefix));
  if (!QueryCommand(link, block, kCommandSize, reply, replySize, prefix, prefixLength)) return false;
  // The reply is terminated within its buffer.
  const char* digits = reinterpret_cast<const char*>(reply) + prefixLength;
  char* end = nullptr;
  // Parses the text after the prefix. A reply with no digits gives 0 with end == digits. Unless
  // digitsRequired is set, that 0 is kept if it lies in range. An overflowing number clamps to
  // LLONG_MAX or LLONG_MIN, and the range check then rejects it.
  const long long number = std::strtoll(digits, &end, 10);
  // A number its field cannot hold would come back wrapped, as another value.
  if ((digitsRequired && end == digits) || number < least || number > most) return Fail(Error_Something);
  *value = number;
  return true;
}

bool CUSBPrinter16::GetMediaType(CUSBPrinterCtrlBaseMtx* link, int16_t* mediaType) {
  long long value = 0;
  if (mediaType == nullptr) return Fail(Error_Something);
  // The range is exactly int16_t's, so the cast below cannot wrap. An absent number is accepted as
  // 0.
  if (!QueryNumber(link, "INFO", "MEDIA", kShortReply16, "MT", INT16_MIN, INT16_MAX, false, &value)) return false;
  *mediaType = static_cast<int16_t>(value);
  return true;
}

bool CUSBPrinter16::GetFreeBuffer(CUSBPrinterCtrlBaseMtx* link, int16_t* freeBuffers) {
  long long value = 0;
  if (freeBuffers == nullptr) return Fail(Error_Something);
  if (!QueryNumber(link, "INFO", "FREE_PBUFFER", kShortReply16, "FPB", INT16_MIN, INT16_MAX, false, &value)) {
    return false;
  }
  *freeBuffers = static_cast<int16_t>(value);
  return true;
}

bool CUSBPrinter16::GetTotalPrintCount(CUSBPrinterCtrlBaseMtx* link, uint32_t* count) {
  long long value = 0;
  if (count == nullptr) return Fail(Error_Something);
  // The end of a print is judged by this count: a reply that is no count must not pass for one.
  if (!QueryNumber(link, "MNT_RD", "COUNTER_LIFE", kCounterReply, "CL", 0, UINT32_MAX, true, &value)) return false;
  *count = static_cast<uint32_t>(value);
  return true;
}

bool CUSBPrinter16::GetPaperRemain(CUSBPrinterCtrlBaseMtx* link, int16_t* remain) {
  long long value = 0;
  if (remain == nullptr) return Fail(Error_Something);
  // The accepted range is int16_t's range shifted by the base, so `value - kPaperRemainBase`
  // always fits. A reply equal to the base gives 0.
  if (!QueryNumber(link, "INFO", "MQTY", kCounterReply, "MQTY", INT16_MIN + kPaperRemainBase,
                   INT16_MAX + kPaperRemainBase, false, &value)) {
    return false;
  }
  *remain = static_cast<int16_t>(value - kPaperRemainBase);
  return true;
}

bool CUSBPrinter16::GetFWInfo(CUSBPrinterCtrlBaseMtx* link, uint8_t* text) {
  if (text == nullptr) return Fail(Error_Something);
  uint8_t block[kCommandSize];
  MakeCommand(block, "INFO", "FVER", 0);
  uint8_t reply[kFWInfoSize] = {};
  // No prefix is checked here. The zeroed buffer is copied whole, so `text` must hold kFWInfoSize
  // bytes.
  if (!QueryCommand(link, block, kCommandSize, reply, kFWInfoSize, nullptr, 0)) return false;
  std::memcpy(text, reply, kFWInfoSize);
  return true;
}

int32_t CUSBPrinter16::StatusToErrorCode(const char* statusText, int32_t* printing) {
  // Cleared first, so every path leaves 0 unless status 1 matched.
  if (printing != nullptr) *printing = 0;
  if (statusText == nullptr) return Error_Something;
  char* end = nullptr;
  const long long status = std::strtoll(statusText, &end, 10);
  // A text without a number, an empty reply among them, must not read as status 0, ready.
  if (end == statusText) return Error_Something;
  for (const StatusCode& entry : kStatusCodes) {
    if (entry.status != status) continue;
    if (printing != nullptr && status == kStatusPrinting) *printing = 1;
    return entry.code;
  }
  return Error_Something;
}

int32_t CUSBPrinter16::ReadStatus(CUSBPrinterCtrlBaseMtx* link, int32_t* printing) {
  uint8_t block[kCommandSize];
  // A null argument leaves the argument field all spaces.
  MakeCommand(block, "STATUS", nullptr, 0);
  uint8_t reply[kShortReply16] = {};
  // On a failed exchange, the error that QueryCommand or Receive stored is returned unchanged, and
  // `printing` is not written.
  if (QueryCommand(link, block, kCommandSize, reply, kShortReply16, nullptr, 0)) {
    m_lastError = StatusToErrorCode(reinterpret_cast<const char*>(reply), printing);
  }
  return m_lastError;
}

QX_PRINTCTL_END
