// One image plane of a 4k-series print as the printer takes it: a 12-byte header (ESC Z T, depth,
// then left, top, width and height, 16 bits each, high byte first), then exactly width x height
// samples of the header's depth, in transfers of any size. Rows come bottom row first; 16-bit
// samples high byte first, except the matte plane's, which the host copies as it stores them, low
// byte first.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "sim/series4k/family4k_print_record.h"

namespace qx::sim {

inline constexpr size_t kImageHeaderSize4k = 12;
// The most one plane may hold: what the printer's memory frame takes.
inline constexpr uint64_t kMaxPlaneBytes4k = 64ull << 20;

// The header's fields, with the plane's samples empty; nothing with `reason` set when the bytes are
// no header the printer can take.
std::optional<Plane4k> DecodeImageHeader4k(std::span<const uint8_t> header, std::string* reason);

class PlaneIntake4k {
 public:
  enum class Step {
    kMore,      // the plane needs more bytes
    kComplete,  // every sample is in; Take() gives the plane
    kRefused,   // the transfer ran past the plane's end: problem() says
  };

  PlaneIntake4k(Plane4k header, bool lowByteFirst);
  Step Feed(std::span<const uint8_t> data);
  uint64_t received() const { return received_; }
  uint64_t expected() const { return expected_; }
  const std::string& problem() const { return problem_; }
  // The plane once complete, rows from the top (the intake is spent afterwards).
  Plane4k Take();

 private:
  Plane4k plane_;  // samples bottom row first until taken
  uint64_t received_ = 0, expected_ = 0;
  bool lowByteFirst_ = false;
  uint8_t firstByte_ = 0;  // of a 16-bit sample split between two transfers
  std::string problem_;
};

}  // namespace qx::sim
