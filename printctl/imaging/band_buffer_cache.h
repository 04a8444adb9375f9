// Pixel blocks of finished jobs kept for the next ones, so that a steady stream of sheets does not make
// the system fault in a fresh block of tens of megabytes for each. The cache keeps at most
// kBandBufferCacheBlocks blocks and kBandBufferCacheBytes bytes; the library's detach frees them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>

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

// Gives a block of TakeBandBuffer back when its owner lets go of it.
struct BandBufferReturn {
  size_t bytes = 0;
  void operator()(void* block) const {
    if (block != nullptr && !GiveBackBandBuffer(static_cast<uint8_t*>(block), bytes)) {
      delete[] static_cast<uint8_t*>(block);
    }
  }
};

// An array of `count` T (a type without construction, such as samples) in a block of the cache.
template <typename T>
using ReusedArray = std::unique_ptr<T[], BandBufferReturn>;

template <typename T>
ReusedArray<T> TakeReusedArray(size_t count) {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  if (count > SIZE_MAX / sizeof(T)) return ReusedArray<T>(nullptr, BandBufferReturn{});
  const size_t bytes = count * sizeof(T);
  return ReusedArray<T>(reinterpret_cast<T*>(TakeBandBuffer(bytes)), BandBufferReturn{bytes});
}

// Frees every kept block. For the library's detach.
void FreeBandBuffers();

// For tests: the blocks kept now and their bytes.
size_t KeptBandBuffers();
size_t KeptBandBufferBytes();
// For tests: the lock the cache takes, to hold it.
std::mutex& BandBufferCacheLock();

}  // namespace qx
