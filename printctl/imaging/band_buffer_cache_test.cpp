/*
 * Exercises the band block cache directly and through the band image functions that use it. Blocks
 * handed back are kept by exact size and handed out again with their old contents, and the oldest
 * kept blocks are dropped to stay within the block count and byte bound. Blocks the cache never
 * lent, or that come back at a wrong size, are not kept, and several job threads can share the
 * cache. The fixture empties the cache around each test, so counts start from zero.
 */
#include "imaging/band_buffer_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "imaging/band_image.h"

namespace qx {
namespace {

// Each test starts and ends with nothing kept.
class BandBufferCacheTest : public ::testing::Test {
 protected:
  BandBufferCacheTest() { FreeBandBuffers(); }
  ~BandBufferCacheTest() override { FreeBandBuffers(); }
};

TEST_F(BandBufferCacheTest, TheNextJobOfTheSameSizeGetsTheBlockOfTheLast) {
  const QXRect sheet{0, 0, 40, 30};
  QXDBandImageParams first{};
  ASSERT_EQ(CreateReusedBandImage16(&first, sheet, -1), 1);
  // Six bytes per pixel at rowAlign 1 give a stride of 6 x 40 = 240, negated because sign is -1,
  // so the block is 240 x 30 = 7200 bytes, the size checked below.
  EXPECT_EQ(first.rowBytes, -240);
  uint8_t* const block = first.baseAddr;
  block[0] = 7;
  DeleteBandImage(&first);
  EXPECT_EQ(first.baseAddr, nullptr);
  EXPECT_EQ(KeptBandBuffers(), 1u);
  EXPECT_EQ(KeptBandBufferBytes(), 240u * 30);

  QXDBandImageParams other{};  // another size leaves the kept block alone
  // 40 x 31 needs 7440 bytes, which the kept 7200-byte block does not match, so a fresh block is
  // allocated.
  ASSERT_EQ(CreateReusedBandImage16(&other, QXRect{0, 0, 40, 31}, -1), 1);
  EXPECT_NE(other.baseAddr, block);
  QXDBandImageParams second{};
  ASSERT_EQ(CreateReusedBandImage16(&second, sheet, 1), 1);
  EXPECT_EQ(second.baseAddr, block);
  EXPECT_EQ(second.baseAddr[0], 7);  // reused as it was left
  // Taking a kept block removes it from the kept list, so both bands deleted below come back as
  // two kept blocks.
  EXPECT_EQ(KeptBandBuffers(), 0u);
  DeleteBandImage(&other);
  DeleteBandImage(&second);
  EXPECT_EQ(KeptBandBuffers(), 2u);
  FreeBandBuffers();
  EXPECT_EQ(KeptBandBuffers(), 0u);
  EXPECT_EQ(KeptBandBufferBytes(), 0u);
}

// A page's samples held as an array of the cache go back to it with their owner; a count whose bytes
// do not fit a size gives no array.
TEST_F(BandBufferCacheTest, ReusedArraysReturnToTheCacheWithTheirOwner) {
  uint16_t* block = nullptr;
  {
    ReusedArray<uint16_t> samples = TakeReusedArray<uint16_t>(1000);
    ASSERT_NE(samples, nullptr);
    block = samples.get();
    samples[999] = 0xBEEF;
  }
  EXPECT_EQ(KeptBandBuffers(), 1u);
  // 1000 samples of two bytes each make a 2000-byte block.
  EXPECT_EQ(KeptBandBufferBytes(), 2000u);
  ReusedArray<uint16_t> again = TakeReusedArray<uint16_t>(1000);
  EXPECT_EQ(again.get(), block);
  EXPECT_EQ(again[999], 0xBEEF);
  EXPECT_EQ(KeptBandBuffers(), 0u);
  // SIZE_MAX / 2 + 1 two-byte samples exceed SIZE_MAX bytes, so TakeReusedArray returns null
  // without asking the cache.
  EXPECT_EQ(TakeReusedArray<uint16_t>(SIZE_MAX / 2 + 1), nullptr);
}

TEST_F(BandBufferCacheTest, KeepsOnlyTheNewestBlocksWithinItsBounds) {
  constexpr size_t kMiB = size_t{1} << 20;
  struct Case {
    const char* name;
    std::vector<size_t> givenBack;  // in this order
    size_t keptBlocks;
    size_t keptBytes;
  };
  // Six small blocks exceed the count of four, so the two oldest go. 50 and 60 MiB fit in 110, but
  // adding 70 would pass 128, so both older blocks are dropped. 64 + 64 equals the bound, so both
  // stay. A block over the bound on its own is freed, and the 1000-byte one stays.
  const Case cases[] = {
      {"more blocks than the count", {1000, 2000, 3000, 4000, 5000, 6000}, 4, 3000 + 4000 + 5000 + 6000},
      {"more bytes than the bound", {50 * kMiB, 60 * kMiB, 70 * kMiB}, 1, 70 * kMiB},
      {"the bound exactly", {64 * kMiB, 64 * kMiB}, 2, 128 * kMiB},
      {"one block beyond the bound", {1000, kBandBufferCacheBytes + 1}, 1, 1000},
  };
  for (const Case& c : cases) {
    // The fixture clears the cache only around the whole test, so each case empties it itself.
    FreeBandBuffers();
    std::vector<uint8_t*> blocks;
    for (size_t bytes : c.givenBack) {
      blocks.push_back(TakeBandBuffer(bytes));
      ASSERT_NE(blocks.back(), nullptr) << c.name;
    }
    for (size_t i = 0; i < blocks.size(); ++i) EXPECT_TRUE(GiveBackBandBuffer(blocks[i], c.givenBack[i])) << c.name;
    EXPECT_EQ(KeptBandBuffers(), c.keptBlocks) << c.name;
    EXPECT_EQ(KeptBandBufferBytes(), c.keptBytes) << c.name;
    EXPECT_LE(KeptBandBufferBytes(), kBandBufferCacheBytes) << c.name;
  }
}

TEST_F(BandBufferCacheTest, BlocksItDidNotLendAreLeftToTheirOwners) {
  QXDBandImageParams plain{};
  ASSERT_EQ(CreateBandImage16(&plain, QXRect{0, 0, 8, 8}, 1), 1);
  // This block came from AllocateBandPixels rather than the cache, so the cache refuses it and
  // DeleteBandImage frees it with delete[].
  EXPECT_FALSE(GiveBackBandBuffer(plain.baseAddr, 6 * 8 * 8));
  DeleteBandImage(&plain);
  EXPECT_EQ(KeptBandBuffers(), 0u);
  EXPECT_FALSE(GiveBackBandBuffer(nullptr, 0));

  // A band whose record no longer matches its block is freed, never kept with the wrong size.
  QXDBandImageParams grown{};
  ASSERT_EQ(CreateReusedBandImage16(&grown, QXRect{0, 0, 8, 8}, 1), 1);
  // With nine rows DeleteBandImage computes 48 x 9 = 432 bytes against the block's 48 x 8 = 384,
  // so the cache frees the block instead of keeping it.
  grown.bounds.bottom = 9;
  DeleteBandImage(&grown);
  EXPECT_EQ(KeptBandBuffers(), 0u);
  uint8_t* const block = TakeBandBuffer(100);
  // A wrong size still counts as handed back and returns true, but the block is freed, not kept.
  EXPECT_TRUE(GiveBackBandBuffer(block, 99));
  EXPECT_EQ(KeptBandBuffers(), 0u);
  EXPECT_FALSE(GiveBackBandBuffer(block, 100));  // once handed back, it is no longer lent
}

TEST_F(BandBufferCacheTest, JobsOnSeveralThreadsShareTheCache) {
  std::vector<std::thread> jobs;
  std::atomic<int> failed{0};
  for (int t = 0; t < 4; ++t) {
    jobs.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        QXDBandImageParams band{};
        // Widths cycle through 16, 17 and 18, so the threads compete for three block sizes.
        if (CreateReusedBandImage16(&band, QXRect{0, 0, 16 + (i + t) % 3, 4}, 1) == 0) {
          ++failed;
          continue;
        }
        band.baseAddr[0] = static_cast<uint8_t>(t);
        DeleteBandImage(&band);
      }
    });
  }
  for (std::thread& j : jobs) j.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_GE(KeptBandBuffers(), 1u);
  EXPECT_LE(KeptBandBuffers(), kBandBufferCacheBlocks);
}

}  // namespace
}  // namespace qx
