/*
 * Checks the 18-byte address block of memory reads and writes, and serves those reads and writes
 * from a full copy of each area with the state's fields laid over the kept bytes. Image builds
 * that copy from a_ or e_ and the current state. Read cuts a slice from the copy. Write patches
 * the copy, parses every state field of that area back out of it, and keeps the patched copy as
 * the new a_ or e_. Neither Read nor Write checks its range, so callers pass only blocks that
 * passed DecodeAddressBlock52.
 */
#include "sim/model52/family52_memory.h"

#include <algorithm>

#include "sim/binary/binary_command.h"

namespace qx::sim {

namespace {

// Writes the low `bytes` bytes of value, least significant first: 300 with two bytes gives 2C 01.
void PutLittle(std::vector<uint8_t>& image, uint32_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) image[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Reverses PutLittle: bytes 04 03 02 01 read with four bytes give 0x01020304.
uint32_t Little(const std::vector<uint8_t>& image, uint32_t at, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= uint32_t{image[at + i]} << (8 * i);
  return value;
}

}  // namespace

// Only the letters A and E name an area; 0 is what DecodeAddressBlock52 turns into kArea.
uint32_t AreaSize52(uint8_t area) {
  if (area == kAreaA52) return kAreaSizeA52;
  if (area == kAreaE52) return kAreaSizeE52;
  return 0;
}

AddressBlock52 DecodeAddressBlock52(std::span<const uint8_t> block) {
  AddressBlock52 decoded;
  // A block of the wrong size cannot be read at all, so it is reported as kArea.
  if (block.size() != kAddressBlockSize52) {
    decoded.fault = AddressFault52::kArea;
    return decoded;
  }
  // Byte 0 is the letter, bytes 2..5 the length and bytes 6..9 the address; bytes 10..17 repeat
  // the two numbers complemented.
  decoded.area = block[0];
  decoded.length = BigLong(block, 2);
  decoded.address = BigLong(block, 6);
  // The checks stop at the first failure, so a block with several faults reports only the
  // earliest: a wrong letter hides any wrong complement.
  if (AreaSize52(decoded.area) == 0) {
    decoded.fault = AddressFault52::kArea;
  } else if (block[1] != static_cast<uint8_t>(~decoded.area)) {
    decoded.fault = AddressFault52::kAreaComplement;
  } else if (BigLong(block, 10) != ~decoded.length) {
    decoded.fault = AddressFault52::kLengthComplement;
  } else if (BigLong(block, 14) != ~decoded.address) {
    decoded.fault = AddressFault52::kAddressComplement;
  } else if (uint64_t{decoded.address} + decoded.length > AreaSize52(decoded.area)) {
    decoded.fault = AddressFault52::kRange;
  }
  return decoded;
}

MemoryMap52::MemoryMap52() : a_(kAreaSizeA52, 0), e_(kAreaSizeE52, 0) {}

std::vector<uint8_t> MemoryMap52::Image(const Printer52State& state, uint8_t area) const {
  // Starts from a copy of the kept bytes, so laying the state over it never changes a_ or e_.
  std::vector<uint8_t> image = area == kAreaA52 ? a_ : e_;
  if (area == kAreaA52) {
    // Positions past the serial's size read as zeros, and characters beyond the sixth are not
    // shown.
    for (uint32_t i = 0; i < kSerialLength52; ++i) {
      image[kSerialAt52 + i] = i < state.serial.size() ? static_cast<uint8_t>(state.serial[i]) : 0;
    }
    image[kSerialReportingAt52] = state.serialReporting;
    return image;
  }
  PutLittle(image, kSleepAt52, state.sleep, 2);
  image[kWaitTimeAt52] = state.waitTime;
  image[kResumeAt52] = state.resume;
  PutLittle(image, kPrintCount2At52, state.totalPrintCount2, 4);
  image[kCutLimitAt52] = state.cutLimit;
  PutLittle(image, kPrintCountAt52, state.totalPrintCount, 4);
  // The history region is zeroed before the copy, so a shorter history reads as zeros after its
  // end and a longer one is cut at kErrorHistorySize52.
  const size_t history = std::min<size_t>(state.history.size(), kErrorHistorySize52);
  std::fill_n(image.begin() + kHistoryAt52, kErrorHistorySize52, 0);
  std::copy_n(state.history.begin(), history, image.begin() + kHistoryAt52);
  return image;
}

std::vector<uint8_t> MemoryMap52::Read(const Printer52State& state, uint8_t area, uint32_t address,
                                       uint32_t length) const {
  // The whole area image is built for every read, even a read of one byte.
  const std::vector<uint8_t> image = Image(state, area);
  return std::vector<uint8_t>(image.begin() + address, image.begin() + address + length);
}

void MemoryMap52::Write(Printer52State& state, uint8_t area, uint32_t address, std::span<const uint8_t> data) {
  // Starting from the image with the state laid over it keeps every field the write does not cover
  // at its current state value.
  std::vector<uint8_t> image = Image(state, area);
  std::copy(data.begin(), data.end(), image.begin() + address);
  if (area == kAreaA52) {
    // Only the zeros that pad the serial at its end are no part of it.
    size_t length = kSerialLength52;
    while (length > 0 && image[kSerialAt52 + length - 1] == 0) --length;
    // A zero inside the six bytes stays a character of the serial; only trailing zeros are
    // dropped.
    state.serial.assign(image.begin() + kSerialAt52, image.begin() + kSerialAt52 + length);
    state.serialReporting = image[kSerialReportingAt52];
    // The patched image is kept, so bytes that no field stands for read back as written.
    a_ = std::move(image);
    return;
  }
  // Every field of area E is parsed back, not only those the write covered; the untouched ones
  // come back as they were laid in.
  state.sleep = static_cast<uint16_t>(Little(image, kSleepAt52, 2));
  state.waitTime = image[kWaitTimeAt52];
  state.resume = image[kResumeAt52];
  state.totalPrintCount2 = Little(image, kPrintCount2At52, 4);
  state.cutLimit = image[kCutLimitAt52];
  state.totalPrintCount = Little(image, kPrintCountAt52, 4);
  // The whole history region becomes the state's history, so after any write to E the history is
  // exactly kErrorHistorySize52 bytes long.
  state.history.assign(image.begin() + kHistoryAt52, image.begin() + kHistoryAt52 + kErrorHistorySize52);
  e_ = std::move(image);
}

}  // namespace qx::sim
