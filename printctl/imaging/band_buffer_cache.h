// Pixel blocks of finished jobs kept for the next ones, so that a steady stream of sheets does not make
// the system fault in a fresh block of tens of megabytes for each. The cache keeps at most
// kBandBufferCacheBlocks blocks and kBandBufferCacheBytes bytes; the library's detach frees them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qx {

inline constexpr size_t kBandBufferCacheBlocks = 4;
inline constexpr size_t kBandBufferCacheBytes = size_t{128} << 20;

// A block of exactly `bytes` bytes (new[]), a kept one of that size when there is one, its contents then
// those its last user left. Null when it cannot be allocated. Hand it back with GiveBackBandBuffer (or
// DeleteBandImage, which does); freeing it with delete[] is allowed but keeps nothing.
uint8_t* TakeBandBuffer(size_t bytes);

// Takes back a block of TakeBandBuffer: kept when `bytes` is its size (the oldest kept blocks make way
// for it within the bounds), else freed. False, with nothing done, for any other block, which the
// caller frees itself.
bool GiveBackBandBuffer(uint8_t* block, size_t bytes);

// Frees every kept block. For the library's detach.
void FreeBandBuffers();

// For tests: the blocks kept now and their bytes.
size_t KeptBandBuffers();
size_t KeptBandBufferBytes();

}  // namespace qx
