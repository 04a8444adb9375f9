// A frame's payload as a host sends it to the simulator, read field by field. The first input byte
// is the number of reads, the next bytes say what each read takes (the request layouts are
// sequences of these: opcode, counts, texts, counted blocks); the rest is the payload.
#include <cstdlib>
#include <vector>

#include "platform/testing/fuzz/fuzz_input.h"
#include "sim/frame_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::fuzzing::FuzzInput input(data, size);
  const std::span<const uint8_t> script = input.Take(input.Byte() % 16);
  const std::span<const uint8_t> payload = input.Rest();
  qx::sim::ByteReader reader(payload);
  size_t used = 0;
  for (uint8_t step : script) {
    const bool wasOk = reader.ok();
    size_t took = 0;
    switch (step % 6) {
      case 0: reader.U8(); took = 1; break;
      case 1: reader.U16(); took = 2; break;
      case 2: reader.U32(); took = 4; break;
      case 3: took = 2 + reader.Text().size(); break;
      case 4:
      case 5: {
        const size_t n = step % 6 == 4 ? step >> 3 : reader.U32();
        if (step % 6 == 5) used += 4;
        const std::span<const uint8_t> bytes = reader.Bytes(n);
        if (!bytes.empty() && (bytes.data() < payload.data() || bytes.data() + bytes.size() > payload.data() + payload.size())) {
          std::abort();
        }
        if (reader.ok() && bytes.size() != n) std::abort();
        took = n;
        break;
      }
    }
    // A bad reader stays bad; a good one has read no further than the payload.
    if (!wasOk && reader.ok()) std::abort();
    if (reader.ok()) {
      used += took;
      if (used > payload.size()) std::abort();
    }
  }
  if (reader.done() && (!reader.ok() || used != payload.size())) std::abort();
  return 0;
}
