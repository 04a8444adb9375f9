// Fuzzes the 4k-series printer's image header decoder and plane intake: the first 12 bytes as a
// header, the rest as plane data cut where the input's own bytes say.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "sim/series4k/family4k_print_intake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using qx::sim::PlaneIntake4k;
  if (size < qx::sim::kImageHeaderSize4k + 1) return 0;
  std::span<const uint8_t> input(data, size);
  std::string reason;
  std::optional<qx::sim::Plane4k> header = qx::sim::DecodeImageHeader4k(input.first(qx::sim::kImageHeaderSize4k), &reason);
  if (!header) return 0;
  const bool lowByteFirst = input[qx::sim::kImageHeaderSize4k] & 1;
  PlaneIntake4k intake(*header, lowByteFirst);
  std::span<const uint8_t> rest = input.subspan(qx::sim::kImageHeaderSize4k + 1);
  while (!rest.empty()) {
    // Each piece's size is its first byte, the piece being the bytes after it.
    const size_t piece = std::min<size_t>(rest[0], rest.size() - 1);
    const PlaneIntake4k::Step step = intake.Feed(rest.subspan(1, piece));
    rest = rest.subspan(1 + piece);
    if (step == PlaneIntake4k::Step::kRefused) return 0;
    if (step == PlaneIntake4k::Step::kComplete) {
      const qx::sim::Plane4k plane = intake.Take();
      if (plane.samples.size() != size_t{plane.width} * plane.height) __builtin_trap();
      return 0;
    }
  }
  return 0;
}
