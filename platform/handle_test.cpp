/*
 * Exercises the handle table only through its free functions. A RecordingObject sits behind a
 * handle so that ReadFile, WriteFile, DeviceIoControl and WaitForSingleObject can be checked to
 * reach its overrides, while plain HandleObjects show that the defaults fail and zero the count.
 * The remaining tests check four things: closed, invalid, zero and negative handles fail in every
 * call; open handles stay distinct, and a handle is not handed out again right after its close; a
 * looked-up shared_ptr keeps its object alive past a close on another thread; and threads that
 * register and close at once never receive the same handle.
 */
#include "platform/handle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace qx::plat {
namespace {

// Records what reaches it, so dispatch through the table can be checked end to end.
class RecordingObject : public HandleObject {
 public:
  // `destroyed` may be null; when given, it counts destructor runs, so a test can see the moment
  // the last reference to the object goes.
  explicit RecordingObject(std::atomic<int>* destroyed = nullptr) : destroyed_(destroyed) {}
  ~RecordingObject() override {
    if (destroyed_) ++*destroyed_;
  }
  bool Read(void* buffer, uint32_t size, uint32_t* got) override {
    // Hands back at most what the last Write stored: after "abc" and a size of 8, n is 3, and the
    // zeroed buffer reads back as a terminated string.
    uint32_t n = size < written_.size() ? size : static_cast<uint32_t>(written_.size());
    std::memcpy(buffer, written_.data(), n);
    *got = n;
    return true;
  }
  bool Write(const void* data, uint32_t size, uint32_t* written) override {
    const auto* bytes = static_cast<const uint8_t*>(data);
    written_.assign(bytes, bytes + size);
    *written = size;
    return true;
  }
  bool IoControl(uint32_t code, const void* in, uint32_t inLen, void* out, uint32_t outLen,
                 uint32_t* returned) override {
    // Adds `code` to the first four bytes of `in` and writes the sum to `out`: 40 with code 2
    // gives 42. Either buffer shorter than four bytes fails.
    if (outLen < 4 || inLen < 4) return false;
    uint32_t value;
    std::memcpy(&value, in, 4);
    value += code;
    std::memcpy(out, &value, 4);
    *returned = 4;
    return true;
  }
  // Only 7 ms acquires, so the dispatch test can tell that the wait time reaches the object
  // unchanged.
  WaitResult Wait(uint32_t ms) override { return ms == 7 ? WaitResult::Acquired : WaitResult::TimedOut; }

 private:
  std::atomic<int>* destroyed_;
  std::vector<uint8_t> written_;
};

TEST(HandleTest, OperationsDispatchToTheObject) {
  Handle h = RegisterHandle(std::make_shared<RecordingObject>());
  ASSERT_NE(h, kInvalidHandle);
  ASSERT_GT(h, 0);

  const char text[] = "abc";
  uint32_t written = 0;
  ASSERT_TRUE(WriteFile(h, text, 3, &written));
  EXPECT_EQ(written, 3u);
  char back[8] = {};
  uint32_t got = 0;
  ASSERT_TRUE(ReadFile(h, back, sizeof back, &got));
  EXPECT_EQ(got, 3u);
  EXPECT_STREQ(back, "abc");

  uint32_t in = 40, out = 0, returned = 0;
  ASSERT_TRUE(DeviceIoControl(h, 2, &in, 4, &out, 4, &returned));
  EXPECT_EQ(out, 42u);
  EXPECT_EQ(returned, 4u);
  EXPECT_EQ(WaitForSingleObject(h, 7), WaitResult::Acquired);
  EXPECT_EQ(WaitForSingleObject(h, 8), WaitResult::TimedOut);
  EXPECT_TRUE(CloseHandle(h));
}

TEST(HandleTest, DefaultOperationsFail) {
  Handle h = RegisterHandle(std::make_shared<HandleObject>());
  ASSERT_NE(h, kInvalidHandle);
  char buffer[4];
  // Each call is seeded with 99, so a zero afterwards shows that the default operation cleared the
  // count itself.
  uint32_t count = 99;
  EXPECT_FALSE(ReadFile(h, buffer, sizeof buffer, &count));
  EXPECT_EQ(count, 0u);
  count = 99;
  EXPECT_FALSE(WriteFile(h, buffer, sizeof buffer, &count));
  EXPECT_EQ(count, 0u);
  count = 99;
  EXPECT_FALSE(DeviceIoControl(h, 1, buffer, 4, buffer, 4, &count));
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(WaitForSingleObject(h, 0), WaitResult::Failed);
  EXPECT_TRUE(CloseHandle(h));
}

TEST(HandleTest, ClosedAndInvalidHandlesFail) {
  EXPECT_EQ(RegisterHandle(nullptr), kInvalidHandle);
  std::atomic<int> destroyed{0};
  Handle h = RegisterHandle(std::make_shared<RecordingObject>(&destroyed));
  ASSERT_TRUE(CloseHandle(h));
  EXPECT_EQ(destroyed, 1) << "closing the last handle frees the object";
  EXPECT_FALSE(CloseHandle(h)) << "a second close";

  // `h` is already closed. kInvalidHandle, 0 and -7 are turned away by the checks in LookupHandle
  // and CloseHandle before the table is searched.
  for (Handle bad : {h, kInvalidHandle, Handle{0}, Handle{-7}}) {
    SCOPED_TRACE(bad);
    uint32_t count = 99;
    char buffer[4] = {};
    EXPECT_EQ(LookupHandle(bad), nullptr);
    EXPECT_FALSE(ReadFile(bad, buffer, 4, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(WriteFile(bad, buffer, 4, &count));
    EXPECT_FALSE(DeviceIoControl(bad, 0, buffer, 4, buffer, 4, &count));
    EXPECT_EQ(WaitForSingleObject(bad, 0), WaitResult::Failed);
    EXPECT_FALSE(CloseHandle(bad));
  }
}

TEST(HandleTest, HandlesAreNotReusedWhileOpenOrRightAfterClose) {
  std::set<Handle> open;
  // All 100 handles are still open when each next one is added, so a set of size 100 shows that
  // none was repeated.
  for (int i = 0; i < 100; ++i) open.insert(RegisterHandle(std::make_shared<HandleObject>()));
  EXPECT_EQ(open.size(), 100u);
  Handle closed = *open.begin();
  ASSERT_TRUE(CloseHandle(closed));
  open.erase(open.begin());
  // A stale copy of a closed handle must not reach an object opened afterwards.
  Handle next = RegisterHandle(std::make_shared<HandleObject>());
  EXPECT_NE(next, closed);
  EXPECT_FALSE(open.contains(next));
  open.insert(next);
  for (Handle h : open) EXPECT_TRUE(CloseHandle(h));
}

TEST(HandleTest, LookedUpObjectOutlivesAConcurrentClose) {
  std::atomic<int> destroyed{0};
  Handle h = RegisterHandle(std::make_shared<RecordingObject>(&destroyed));
  // This is a second reference to the object, so the close on another thread drops only the
  // table's. The object lives until `held` is reset.
  auto held = LookupHandle(h);
  ASSERT_NE(held, nullptr);
  std::thread closer([h] { EXPECT_TRUE(CloseHandle(h)); });
  closer.join();
  EXPECT_EQ(destroyed, 0);
  uint32_t written = 0;
  EXPECT_TRUE(held->Write("x", 1, &written));
  held.reset();
  EXPECT_EQ(destroyed, 1);
}

TEST(HandleTest, ConcurrentRegisterAndCloseKeepHandlesDistinct) {
  constexpr int kThreads = 4, kPerThread = 500;
  std::vector<std::vector<Handle>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&seen, t] {
      for (int i = 0; i < kPerThread; ++i) {
        Handle h = RegisterHandle(std::make_shared<HandleObject>());
        seen[t].push_back(h);
        // Odd iterations close at once, so freed entries exist while other threads keep
        // registering. The even ones stay open until the checks below close them.
        if (i % 2) {
          EXPECT_TRUE(CloseHandle(h));
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<Handle> all;
  for (int t = 0; t < kThreads; ++t) {
    for (size_t i = 0; i < seen[t].size(); ++i) {
      // Every handle ever returned must be unique across all threads, closed ones included,
      // because the counter moves on rather than reusing a freed value.
      EXPECT_TRUE(all.insert(seen[t][i]).second) << "handle " << seen[t][i] << " handed out twice";
      if (i % 2 == 0) {
        // Closes the even-indexed handles that the threads left open.
        EXPECT_TRUE(CloseHandle(seen[t][i]));
      }
    }
  }
}

}  // namespace
}  // namespace qx::plat
