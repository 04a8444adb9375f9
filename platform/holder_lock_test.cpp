/*
 * Checks holder locks on a real shared section, once for each object place the fixture is
 * instantiated with. A killed child's holding ends while the section stays attached. Two holders
 * in one process keep each other out, and a move or a release on another thread carries the
 * holding. A release ends it even though a child still shares the descriptors. The section's bytes
 * stay untouched, and keys from 2^62 up read as held.
 */
#include "platform/holder_lock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

#include "platform/shared_section.h"
#include "platform/testing/child_process.h"
#include "platform/testing/isolated_env.h"
#include "platform/testing/unhooked_child.h"

namespace qx::plat {
namespace {

constexpr const char* kHolderSectionName = "holders";
constexpr size_t kHolderSectionSize = 4096;
// The key is above 2^32 and far past the section's 4096 bytes, so the locked byte lies beyond the
// file's end. kHolderKey + 1 is the next byte, which must stay free.
constexpr uint64_t kHolderKey = (uint64_t{3} << 32) + 17;
constexpr int kHolderChildStepMs = 10000;

class HolderLockTest : public testing::ObjectPlaceTest {
 protected:
  std::unique_ptr<SharedSection> section_ = SharedSection::Attach(kHolderSectionName, kHolderSectionSize);
};
QX_INSTANTIATE_OBJECT_PLACES(HolderLockTest);

// Takes the key as another process, tells, and holds it until killed.
QX_CHILD_BODY(HoldsAKeyUntilKilled) {
  testing::Signal taken = testing::Signal::FromArg(args.at(0));
  auto section = SharedSection::Attach(kHolderSectionName, kHolderSectionSize);
  // The exit codes 10 and 11 tell a failed attach apart from a failed take.
  if (!section) return 10;
  HolderLocks locks(*section);
  HolderLock lock = locks.Take(kHolderKey);
  if (!lock) return 11;
  taken.Notify();
  // Never returns, so the holding can end only through the kill, when the kernel lets go of the
  // child's open.
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

TEST_P(HolderLockTest, AKilledHolderLetsGoWhileTheSectionStaysAttached) {
  ASSERT_TRUE(section_);
  HolderLocks locks(*section_);
  testing::Signal taken;
  testing::ChildProcess child("HoldsAKeyUntilKilled", {taken});
  ASSERT_TRUE(taken.WaitFor(kHolderChildStepMs));
  EXPECT_TRUE(locks.IsHeld(kHolderKey));
  EXPECT_FALSE(locks.Take(kHolderKey));
  EXPECT_FALSE(locks.IsHeld(kHolderKey + 1));  // one byte per key

  child.Kill();
  EXPECT_FALSE(locks.IsHeld(kHolderKey));
  HolderLock mine = locks.Take(kHolderKey);
  EXPECT_TRUE(mine);
  EXPECT_TRUE(locks.IsHeld(kHolderKey));
}

TEST_P(HolderLockTest, TwoHoldersOfOneProcessKeepEachOtherOut) {
  ASSERT_TRUE(section_);
  HolderLocks locks(*section_);
  HolderLock first = locks.Take(kHolderKey);
  ASSERT_TRUE(first);
  EXPECT_FALSE(locks.Take(kHolderKey));
  HolderLock moved = std::move(first);
  // The moved-from lock has fd -1, so it tests false and its destructor releases nothing.
  EXPECT_FALSE(first);
  EXPECT_TRUE(locks.IsHeld(kHolderKey));
  // Released on another thread than the one that took it, as a job's thread ends what its caller began.
  std::thread([&] { moved.Release(); }).join();
  EXPECT_FALSE(locks.IsHeld(kHolderKey));
  EXPECT_TRUE(locks.Take(kHolderKey));
}

TEST_P(HolderLockTest, AReleasedHoldingEndsThoughAChildStillHasCopiesOfTheProcesssDescriptors) {
  ASSERT_TRUE(section_);
  HolderLocks locks(*section_);
  HolderLock first = locks.Take(kHolderKey);
  ASSERT_TRUE(first);
  testing::UnhookedChild child;
  ASSERT_TRUE(child.running());
  // Release unlocks the whole file on its open before closing it, so the child's copy of the
  // descriptor keeps no lock.
  first.Release();
  EXPECT_FALSE(locks.IsHeld(kHolderKey));
  // The next holder of the process, while the child lives on.
  HolderLock next = locks.Take(kHolderKey);
  EXPECT_TRUE(next);
  EXPECT_TRUE(locks.IsHeld(kHolderKey));
}

TEST_P(HolderLockTest, TheSectionsBytesStayAsTheyAre) {
  ASSERT_TRUE(section_);
  std::memset(section_->data(), 0x5A, section_->size());
  HolderLocks locks(*section_);
  // Key 0 locks the first byte of the section's file, yet the mapped byte there must still read
  // 0x5A.
  HolderLock lock = locks.Take(0);
  ASSERT_TRUE(lock);
  const auto* bytes = static_cast<const uint8_t*>(section_->data());
  EXPECT_EQ(bytes[0], 0x5A);
  EXPECT_EQ(bytes[kHolderSectionSize - 1], 0x5A);
}

TEST_P(HolderLockTest, KeysOutsideTheRangeAreNeverFree) {
  ASSERT_TRUE(section_);
  HolderLocks locks(*section_);
  // 2^62 is the first key out of range: Take returns an empty lock, and IsHeld answers true
  // without asking the kernel.
  EXPECT_FALSE(locks.Take(uint64_t{1} << 62));
  EXPECT_TRUE(locks.IsHeld(uint64_t{1} << 62));
}

}  // namespace
}  // namespace qx::plat
