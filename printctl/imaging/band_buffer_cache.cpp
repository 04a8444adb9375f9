#include "imaging/band_buffer_cache.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#include "platform/fork_hooks.h"
#include "platform/never_destroyed.h"

namespace qx {

namespace {

struct Block {
  uint8_t* data;
  size_t bytes;
};

class BandBufferCache {
 public:
  uint8_t* Take(size_t bytes) {
    uint8_t* data = nullptr;
    {
      std::lock_guard lock(m_);
      const auto it = std::find_if(kept_.begin(), kept_.end(), [&](const Block& b) { return b.bytes == bytes; });
      if (it != kept_.end()) {
        data = it->data;
        keptBytes_ -= bytes;
        kept_.erase(it);
      }
    }
    if (data == nullptr) data = new (std::nothrow) uint8_t[bytes];
    if (data == nullptr) return nullptr;
    try {
      std::lock_guard lock(m_);
      lent_.push_back({data, bytes});
    } catch (const std::bad_alloc&) {
      // Not listed as lent, it is only ever freed.
    }
    return data;
  }

  bool GiveBack(uint8_t* data, size_t bytes) {
    std::vector<uint8_t*> freed;
    {
      std::lock_guard lock(m_);
      const auto it = std::find_if(lent_.begin(), lent_.end(), [&](const Block& b) { return b.data == data; });
      if (it == lent_.end()) return false;
      const size_t size = it->bytes;
      lent_.erase(it);
      if (bytes != size || size > kBandBufferCacheBytes) {
        freed.push_back(data);
      } else {
        // The newest block stays: the next job is most likely of the same size.
        while (!kept_.empty() &&
               (kept_.size() >= kBandBufferCacheBlocks || keptBytes_ + size > kBandBufferCacheBytes)) {
          freed.push_back(kept_.front().data);
          keptBytes_ -= kept_.front().bytes;
          kept_.erase(kept_.begin());
        }
        kept_.push_back({data, size});
        keptBytes_ += size;
      }
    }
    for (uint8_t* block : freed) delete[] block;
    return true;
  }

  // Also gives the lists' own memory back once nothing is lent: a library unloaded before the process
  // ends leaves nothing of its heap behind.
  void Free() {
    std::vector<Block> kept;
    {
      std::lock_guard lock(m_);
      kept.swap(kept_);
      keptBytes_ = 0;
      if (lent_.empty()) std::vector<Block>().swap(lent_);
    }
    for (const Block& b : kept) delete[] b.data;
  }

  size_t Kept() {
    std::lock_guard lock(m_);
    return kept_.size();
  }

  size_t KeptBytes() {
    std::lock_guard lock(m_);
    return keptBytes_;
  }

  std::mutex& lock() { return m_; }

 private:
  std::mutex m_;
  std::vector<Block> kept_;  // oldest first (a few)
  std::vector<Block> lent_;  // taken and not yet given back
  size_t keptBytes_ = 0;
};

// Never destroyed: bands freed by other objects' destructors at exit still find it.
BandBufferCache& Cache() {
  static plat::NeverDestroyed<BandBufferCache> cache;
  return cache.get();
}

// Job threads take and give back their blocks under it: a child forked meanwhile must not find it held.
const plat::ForkHeldLock g_cacheForkLock(Cache().lock());

}  // namespace

uint8_t* TakeBandBuffer(size_t bytes) { return Cache().Take(bytes); }

bool GiveBackBandBuffer(uint8_t* block, size_t bytes) { return block != nullptr && Cache().GiveBack(block, bytes); }

void FreeBandBuffers() { Cache().Free(); }

size_t KeptBandBuffers() { return Cache().Kept(); }

size_t KeptBandBufferBytes() { return Cache().KeptBytes(); }

std::mutex& BandBufferCacheLock() { return Cache().lock(); }

}  // namespace qx
