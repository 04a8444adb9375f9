// A reply may be shorter than the caller's buffer; its text ends at its first CR, or at its end.
// The second build takes link/second/usb_printer16_exact_reply.cpp in place of this file.
#include "link/model16/usb_printer16_reply.h"

#include <cstring>

QX_PRINTCTL_BEGIN

namespace {

constexpr uint8_t kCr = 0x0D;

}  // namespace

bool ReplyLengthAccepted(int64_t length, uint32_t bufferSize) { return length >= 0 && length <= bufferSize; }

bool TakeReplyText(const uint8_t* text, uint32_t length, uint8_t* buffer, uint32_t bufferSize) {
  const void* cr = length > 0 ? std::memchr(text, kCr, length) : nullptr;
  if (cr != nullptr) {
    const size_t end = static_cast<const uint8_t*>(cr) - text;
    std::memcpy(buffer, text, end);
    buffer[end] = '\0';
    return true;
  }
  // Without a CR the text is terminated behind its last byte, so it must leave room for that.
  if (length >= bufferSize) return false;
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return true;
}

QX_PRINTCTL_END
