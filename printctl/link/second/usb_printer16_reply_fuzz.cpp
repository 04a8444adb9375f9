// Fuzz harness: any reply of model 16 through the second build's reply rule. The first byte chooses
// the host's buffer, the next two the reply's claimed length, the rest is the reply's text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "link/model16/usb_printer16_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qx::printctl;
  if (size < 3) return 0;
  constexpr uint32_t kBufferSizes[] = {8, 12, 256, 1};
  const uint32_t bufferSize = kBufferSizes[data[0] % 4];
  const int64_t claimed = data[1] | data[2] << 8;
  const uint8_t* text = data + 3;
  const size_t available = size - 3;
  if (!ReplyLengthAccepted(claimed, bufferSize)) return 0;
  // The host reads exactly the claimed bytes; a printer that sends fewer fails the read.
  if (static_cast<size_t>(claimed) > available) return 0;
  const auto length = static_cast<uint32_t>(claimed);
  // Exactly the host's size, so that the sanitizer sees any write past it.
  auto buffer = std::make_unique<uint8_t[]>(bufferSize);
  std::memset(buffer.get(), 0x5A, bufferSize);
  if (!TakeReplyText(text, length, buffer.get(), bufferSize)) {
    for (uint32_t i = 0; i < bufferSize; ++i) {
      if (buffer[i] != 0x5A) __builtin_trap();  // a refusal leaves the buffer untouched
    }
    return 0;
  }
  // Every byte of the reply is kept, its first CR made the terminator, within the buffer.
  const void* cr = std::memchr(text, '\r', length);
  if (cr == nullptr || length > bufferSize) __builtin_trap();
  const size_t at = static_cast<const uint8_t*>(cr) - text;
  for (uint32_t i = 0; i < length; ++i) {
    if (buffer[i] != (i == at ? 0 : text[i])) __builtin_trap();
  }
  return 0;
}
