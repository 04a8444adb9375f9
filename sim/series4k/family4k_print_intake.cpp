/*
 * Turns a 12-byte image header into an empty plane and then rebuilds that plane's samples from
 * transfers of any size. DecodeImageHeader4k refuses a header that is the wrong size or marker,
 * has an unknown depth, has no width or height, or holds more than a memory frame. A PlaneIntake4k
 * is built from a decoded header and fed until Feed says kComplete, then Take is called once.
 * 16-bit samples are paired across transfer boundaries, and any transfer that runs past the
 * plane's end is refused whole.
 */
#include "sim/series4k/family4k_print_intake.h"

#include <algorithm>
#include <utility>

#include "sim/series4k/family4k_print_record.h"

namespace qx::sim {

namespace {

constexpr uint8_t kDepth8 = 0x00;

// Reads high byte first, so bytes 0x01 0x02 give 0x0102; the caller has already checked that d[at
// + 1] exists.
uint16_t Field(std::span<const uint8_t> d, size_t at) { return static_cast<uint16_t>(d[at] << 8 | d[at + 1]); }

uint32_t SampleBytes(uint8_t depth) { return depth == kDepth16 ? 2 : 1; }

}  // namespace

std::optional<Plane4k> DecodeImageHeader4k(std::span<const uint8_t> d, std::string* reason) {
  // The exact size is checked before any field is read, since Field reads up to d[11].
  if (d.size() != kImageHeaderSize4k || d[0] != 0x1B || d[1] != 'Z' || d[2] != 'T') {
    *reason = "no image header";
    return std::nullopt;
  }
  Plane4k plane;
  plane.depth = d[3];
  plane.left = Field(d, 4);
  plane.top = Field(d, 6);
  plane.width = Field(d, 8);
  plane.height = Field(d, 10);
  if (plane.depth != kDepth8 && plane.depth != kDepth16) {
    *reason = "image header of depth " + std::to_string(plane.depth);
    return std::nullopt;
  }
  if (plane.width == 0 || plane.height == 0) {
    *reason = "image header of " + std::to_string(plane.width) + " x " + std::to_string(plane.height);
    return std::nullopt;
  }
  // The product is taken in 64 bits because 0xFFFF x 0xFFFF x 2 is about 8.6e9 and would overflow
  // 32 bits; 8192 x 4096 x 2 equals the limit exactly and is still taken.
  if (uint64_t{plane.width} * plane.height * SampleBytes(plane.depth) > kMaxPlaneBytes4k) {
    *reason = "plane of " + std::to_string(plane.width) + " x " + std::to_string(plane.height) +
              " larger than a memory frame";
    return std::nullopt;
  }
  return plane;
}

PlaneIntake4k::PlaneIntake4k(Plane4k header, bool lowByteFirst)
    : plane_(std::move(header)), lowByteFirst_(lowByteFirst) {
  plane_.samples.clear();
  // A 3 x 2 plane of 16-bit samples expects 12 bytes.
  expected_ = uint64_t{plane_.width} * plane_.height * SampleBytes(plane_.depth);
}

PlaneIntake4k::Step PlaneIntake4k::Feed(std::span<const uint8_t> data) {
  // received_ never passes expected_, so the subtraction cannot wrap; a refused transfer stores
  // none of its bytes and leaves received_ as it was.
  if (data.size() > expected_ - received_) {
    problem_ = std::to_string(data.size()) + " bytes where " + std::to_string(expected_ - received_) +
               " were left of a plane of " + std::to_string(expected_);
    return Step::kRefused;
  }
  // The samples grow with what comes, so a header alone claims no memory.
  if (plane_.depth == kDepth8) {
    plane_.samples.insert(plane_.samples.end(), data.begin(), data.end());
  } else {
    // Parity comes from the running total, not the transfer's own index, so a sample split across
    // transfers joins up: after 5 bytes, byte index 4 waits in firstByte_ until the next transfer
    // brings index 5.
    uint64_t at = received_;
    for (uint8_t b : data) {
      if (at++ % 2 == 0) {
        firstByte_ = b;
      } else {
        // Bytes 0x12 0x34 give 0x3412 when low byte first and 0x1234 otherwise.
        plane_.samples.push_back(lowByteFirst_ ? static_cast<uint16_t>(b << 8 | firstByte_)
                                               : static_cast<uint16_t>(firstByte_ << 8 | b));
      }
    }
  }
  received_ += data.size();
  // Only an exact match completes the plane; an empty transfer before then returns kMore.
  return received_ == expected_ ? Step::kComplete : Step::kMore;
}

Plane4k PlaneIntake4k::Take() {
  // Rows came bottom row first; the record keeps them from the top.
  const size_t width = plane_.width;
  // Swaps rows pairwise from the outside in; a middle row of an odd height stays put, and a height
  // of 1 swaps nothing.
  for (size_t top = 0, bottom = plane_.height - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(plane_.samples.begin() + static_cast<std::ptrdiff_t>(top * width),
                     plane_.samples.begin() + static_cast<std::ptrdiff_t>((top + 1) * width),
                     plane_.samples.begin() + static_cast<std::ptrdiff_t>(bottom * width));
  }
  // The samples move out, so the intake holds nothing usable afterwards.
  return std::move(plane_);
}

}  // namespace qx::sim
