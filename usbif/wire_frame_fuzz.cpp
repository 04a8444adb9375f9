// A frame's payload as the simulator answers a device library, read field by field. The first input
// byte is the number of reads, the next bytes say what each read takes (the answer layouts are
// sequences of these: status, counts, texts, counted blocks); the rest is the payload.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testing/fuzz/fuzz_input.h"
#include "usbif/wire_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::fuzzing::FuzzInput input(data, size);
  const std::span<const uint8_t> script = input.Take(input.Byte() % 16);
  const std::span<const uint8_t> rest = input.Rest();
  const std::vector<uint8_t> payload(rest.begin(), rest.end());
  qx::usb::FrameReader reader(payload);
  for (uint8_t step : script) {
    const size_t before = reader.remaining();
    bool read = false;
    switch (step % 5) {
      case 0: {
        uint8_t value = 0;
        read = reader.U8(&value);
        if (read && before - reader.remaining() != 1) std::abort();
        break;
      }
      case 1: {
        uint32_t value = 0;
        read = reader.U32(&value);
        if (read && before - reader.remaining() != 4) std::abort();
        break;
      }
      case 2: {
        std::string text;
        read = reader.Text(&text);
        if (read && before - reader.remaining() != 2 + text.size()) std::abort();
        break;
      }
      case 3:
      case 4: {
        uint32_t n = step >> 3;
        if (step % 5 == 4 && !reader.U32(&n)) break;
        const size_t left = reader.remaining();
        const uint8_t* bytes = nullptr;
        read = reader.Bytes(n, &bytes);
        if (read && (left - reader.remaining() != n || bytes < payload.data() ||
                     bytes + n > payload.data() + payload.size())) {
          std::abort();
        }
        break;
      }
    }
    // A read that fails takes nothing.
    if (!read && step % 5 != 4 && reader.remaining() != before) std::abort();
    if (reader.remaining() > payload.size()) std::abort();
  }
  return 0;
}
