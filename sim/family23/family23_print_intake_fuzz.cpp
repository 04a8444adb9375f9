// A 23-family print as the printer takes it: the 512-byte header, then the planes as a byte stream
// cut into transfers. The first input byte says whether the printer has two decks and how the
// planes are cut; the header follows, then the plane bytes.
#include <cstdlib>
#include <string>

#include "platform/testing/fuzz/fuzz_input.h"
#include "sim/family23/family23_print_header.h"
#include "sim/family23/family23_print_intake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::fuzzing::FuzzInput input(data, size);
  const uint8_t shape = input.Byte();
  const std::span<const uint8_t> headerBytes = input.Take(qx::sim::kPrintHeaderBytes23);
  qx::sim::PrintHeader23 header;
  std::string reason;
  if (!qx::sim::DecodePrintHeader23(headerBytes, (shape & 1) != 0, &header, &reason)) {
    if (reason.empty()) std::abort();
    return 0;
  }
  if (uint64_t{header.width} * header.height > qx::sim::kMaxPlanePixels23 || header.width == 0 || header.height == 0) {
    std::abort();
  }
  qx::sim::PrintIntake23 intake(header, headerBytes);
  if (intake.expected() != 3 * qx::sim::ColourPlaneBytes23(header) + qx::sim::MattePlaneBytes23(header)) std::abort();
  const size_t cut = 1 + (shape >> 1) * 97;
  qx::sim::PrintIntake23::Step step = qx::sim::PrintIntake23::Step::kMore;
  while (input.remaining() > 0 && step == qx::sim::PrintIntake23::Step::kMore) {
    step = intake.Feed(input.Take(cut));
    if (intake.received() > intake.expected()) std::abort();
  }
  if (step == qx::sim::PrintIntake23::Step::kRefused && intake.problem().empty()) std::abort();
  if (step == qx::sim::PrintIntake23::Step::kComplete) {
    const qx::sim::ReceivedPrint23 print = intake.Take();
    for (const auto& plane : print.planes) {
      if (plane.size() != uint64_t{header.width} * header.height) std::abort();
    }
    if (header.matteType != 0 && print.matte.size() != uint64_t{header.matteWidth} * header.matteHeight) std::abort();
  }
  return 0;
}
