// Model 52 prints as the printer takes them, through to the sheets it composes: images of any place
// and size on sheets of any size, held or not, their pixels cut into transfers, and print-outs between
// them. Every image taken is whole and every sheet is as large as its settings block says.
#include <cstdlib>
#include <vector>

#include "platform/testing/fuzz/fuzz_input.h"
#include "sim/binary/binary_command.h"
#include "sim/model52/family52.h"

namespace {

std::vector<uint8_t> Block(uint8_t b1, uint8_t b2, uint8_t b3) {
  std::vector<uint8_t> block(qx::sim::kBinaryBlockSize, 0);
  block[0] = 0x1B;
  block[1] = b1;
  block[2] = b2;
  block[3] = b3;
  return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::fuzzing::FuzzInput input(data, size);
  qx::sim::FunctionIdentity identity;
  identity.serial = "F52";
  std::deque<uint8_t> pending;
  qx::sim::FamilyContext context(identity, pending);
  qx::sim::Family52 printer;
  const std::vector<uint8_t> printOut = {0x1B, 0x42, 0x51, 0x31, 0x00, 0xFF};
  for (int image = 0; image < 4 && input.remaining() > 0; ++image) {
    const uint8_t flags = input.Byte();
    const size_t cut = 1 + input.Byte() * 7;
    std::vector<uint8_t> settings = Block('S', 'P', '0');
    // Sizes of a byte each keep the pictures small.
    settings[7] = input.Byte();
    settings[9] = input.Byte();
    std::vector<uint8_t> header = Block('Z', 'T', 0x01);
    for (size_t at = 7; at <= 13; at += 2) header[at] = input.Byte();
    header[14] = flags & 1;
    printer.OnBulkOut(settings, context);
    printer.OnBulkOut(header, context);
    const size_t expected = size_t{header[11]} * header[13] * 3;
    size_t fed = 0;
    while (fed < expected + (flags & 2) && input.remaining() > 0) {
      const auto part = input.Take(cut);
      fed += part.size();
      printer.OnBulkOut(part, context);
    }
    if (flags & 4) printer.OnBulkOut(printOut, context);
  }
  const qx::sim::Record52 record = printer.record();
  for (const qx::sim::Printed52& printed : record.prints) {
    const qx::sim::Print52& print = printed.print;
    if (print.pixels.size() != size_t{print.width} * print.height * 3) std::abort();
  }
  for (const qx::sim::Sheet52& sheet : record.sheets) {
    if (sheet.pixels.size() != size_t{sheet.width} * sheet.height * 3 || sheet.images.empty()) std::abort();
  }
  return 0;
}
