// The second build takes a reply only of exactly the caller's buffer size, and only with a CR in it:
// every byte of the reply is kept, the CR becoming the terminator.
#include "link/model16/usb_printer16_reply.h"

#include <cstring>

QX_PRINTCTL_BEGIN

namespace {

constexpr uint8_t kCr = 0x0D;

}  // namespace

bool ReplyLengthAccepted(int64_t length, uint32_t bufferSize) { return length == bufferSize; }

bool TakeReplyText(const uint8_t* text, uint32_t length, uint8_t* buffer, uint32_t bufferSize) {
  const void* cr = length > 0 ? std::memchr(text, kCr, length) : nullptr;
  if (cr == nullptr || length > bufferSize) return false;
  std::memcpy(buffer, text, length);
  buffer[static_cast<const uint8_t*>(cr) - text] = '\0';
  return true;
}

QX_PRINTCTL_END
