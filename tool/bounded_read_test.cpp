// The bounded read on an object that answers when the test lets it.
#include "tool/bounded_read.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/testing/isolated_env.h"

namespace qx::tool {
namespace {

// Answers "late" to a read once released.
class HeldObject : public plat::HandleObject {
 public:
  bool Read(void* buffer, uint32_t size, uint32_t* got) override {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return release_; });
    const uint32_t n = size < 4 ? size : 4;
    std::memcpy(buffer, "late", n);
    *got = n;
    ++reads_;
    released_.notify_all();
    return true;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    release_ = true;
    released_.notify_all();
  }
  void WaitForReads(int n) {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this, n] { return reads_ >= n; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  int reads_ = 0;
};

class BoundedReadTest : public testing::IsolatedTest {};

TEST_F(BoundedReadTest, GivesUpAtTheBoundAndDropsWhatComesLater) {
  auto object = std::make_shared<HeldObject>();
  const plat::Handle h = plat::RegisterHandle(object);
  char buffer[8] = "before";
  uint32_t got = 99;
  const uint32_t start = plat::GetTickCount();
  EXPECT_EQ(ReadFileWithin(h, buffer, 4, 2000, &got), BoundedReadResult::kTimedOut);
  EXPECT_GE(plat::GetTickCount() - start, 2000u);
  // The handle may go before the helper is done.
  plat::CloseHandle(h);
  object->Release();
  object->WaitForReads(1);
  EXPECT_STREQ(buffer, "before");
  EXPECT_EQ(got, 99u);
}

TEST_F(BoundedReadTest, AnAnswerWithinTheBoundIsCopied) {
  auto object = std::make_shared<HeldObject>();
  object->Release();
  const plat::Handle h = plat::RegisterHandle(object);
  char buffer[8] = {};
  uint32_t got = 0;
  // A bound of seconds in real time even on the scaled clock: the read ends as soon as it is answered,
  // and a loaded machine may take a while to run the reading thread.
  constexpr uint32_t kAmpleBound = 200000;
  EXPECT_EQ(ReadFileWithin(h, buffer, 3, kAmpleBound, &got), BoundedReadResult::kDone);
  EXPECT_EQ(got, 3u);
  EXPECT_STREQ(buffer, "lat");
  plat::CloseHandle(h);
  EXPECT_EQ(ReadFileWithin(h, buffer, 3, 2000, &got), BoundedReadResult::kFailed);
  EXPECT_EQ(ReadFileWithin(plat::kInvalidHandle, buffer, 3, 2000, &got), BoundedReadResult::kFailed);
}

// Reads left behind on `objects`, one each.
void LeaveReadsOn(const std::vector<std::shared_ptr<HeldObject>>& objects) {
  for (const auto& object : objects) {
    const plat::Handle h = plat::RegisterHandle(object);
    char buffer[4];
    uint32_t got = 0;
    ASSERT_EQ(ReadFileWithin(h, buffer, 4, 100, &got), BoundedReadResult::kTimedOut);
    plat::CloseHandle(h);
  }
}

// A slower clock than the other tests': the waits below race each other, and a loaded machine may hold
// a thread back for a few hundred milliseconds.
class PendingReadsTest : public testing::IsolatedTest {
 protected:
  PendingReadsTest() : IsolatedTest(2) {}
};

TEST_F(PendingReadsTest, AreWaitedForWhileTheyKeepEnding) {
  // What earlier tests of the process left behind.
  ASSERT_TRUE(WaitForPendingReads(60000));
  std::vector<std::shared_ptr<HeldObject>> objects = {std::make_shared<HeldObject>(), std::make_shared<HeldObject>()};
  LeaveReadsOn(objects);
  uint32_t start = plat::GetTickCount();
  EXPECT_FALSE(WaitForPendingReads(1000));
  EXPECT_GE(plat::GetTickCount() - start, 1000u);
  // Each ends well within the quiet bound of the one before, both together only after it.
  start = plat::GetTickCount();
  std::thread releaser([&objects] {
    for (const auto& object : objects) {
      plat::Sleep(300);
      object->Release();
    }
  });
  EXPECT_TRUE(WaitForPendingReads(1000));
  EXPECT_GE(plat::GetTickCount() - start, 600u);
  releaser.join();
}

}  // namespace
}  // namespace qx::tool
