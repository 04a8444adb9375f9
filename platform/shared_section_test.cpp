#include "platform/shared_section.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/holder_lock.h"
#include "platform/ipc_namespace.h"
#include "platform/named_memory.h"
#include "platform/testing/child_process.h"
#include "platform/testing/isolated_env.h"
#include "platform/testing/unhooked_child.h"

namespace qx::plat {
namespace {

constexpr size_t kSize = 69832;  // the printer-control library's section size, an odd number of pages
constexpr int kSectionChildStepMs = 10000;

bool AllZero(const SharedSection& s) {
  const auto* bytes = static_cast<const uint8_t*>(s.data());
  return std::all_of(bytes, bytes + s.size(), [](uint8_t b) { return b == 0; });
}

void Fill(SharedSection& s, uint8_t value) { std::memset(s.data(), value, s.size()); }

bool ObjectExists(std::string_view name) {
  struct stat st {};
  return lstat(IpcObjectPath("section", name).c_str(), &st) == 0;
}

class SharedSectionTest : public testing::ObjectPlaceTest {};
QX_INSTANTIATE_OBJECT_PLACES(SharedSectionTest);

// The parent wrote 42 at byte 10; writes 43 into the last byte.
QX_CHILD_BODY(ReadsAndWritesTheSection) {
  auto own = SharedSection::Attach("QXDDAT", kSize);
  if (!own || own->first()) return 1;
  auto* bytes = static_cast<uint8_t*>(own->data());
  if (bytes[10] != 42) return 2;
  bytes[kSize - 1] = 43;
  return 0;
}

TEST_P(SharedSectionTest, FirstAttachIsZeroFilledAndLaterOnesShareIt) {
  auto first = SharedSection::Attach("QXDDAT", kSize);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->first());
  EXPECT_EQ(first->size(), kSize);
  EXPECT_TRUE(AllZero(*first));
  Fill(*first, 0x5A);

  auto second = SharedSection::Attach("QXDDAT", kSize);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->first());
  EXPECT_NE(second->data(), first->data()) << "its own mapping";
  EXPECT_EQ(static_cast<uint8_t*>(second->data())[kSize - 1], 0x5A);
  static_cast<uint8_t*>(second->data())[0] = 0x11;
  EXPECT_EQ(static_cast<uint8_t*>(first->data())[0], 0x11);

  auto other = SharedSection::Attach("QXDDAT2", kSize);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->first()) << "another name is another section";
  EXPECT_TRUE(AllZero(*other));
}

TEST_P(SharedSectionTest, StartsFromZerosAgainAfterTheLastDetach) {
  auto a = SharedSection::Attach("QXDDAT", kSize);
  auto b = SharedSection::Attach("QXDDAT", kSize);
  ASSERT_TRUE(a && b);
  Fill(*a, 0x77);
  a.reset();
  auto c = SharedSection::Attach("QXDDAT", kSize);
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->first()) << "b kept it alive";
  EXPECT_EQ(static_cast<uint8_t*>(c->data())[100], 0x77);
  b.reset();
  c.reset();
  EXPECT_FALSE(ObjectExists("QXDDAT")) << "the last detach removes the object";

  auto d = SharedSection::Attach("QXDDAT", kSize);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->first());
  EXPECT_TRUE(AllZero(*d));
}

TEST_P(SharedSectionTest, SharedBetweenProcesses) {
  auto section = SharedSection::Attach("QXDDAT", kSize);
  ASSERT_NE(section, nullptr);
  static_cast<uint8_t*>(section->data())[10] = 42;
  EXPECT_EQ(testing::RunInChild("ReadsAndWritesTheSection"), 0);
  EXPECT_EQ(static_cast<uint8_t*>(section->data())[kSize - 1], 43);
}

QX_CHILD_BODY(FillsTheSectionUntilKilled) {
  testing::Signal written = testing::Signal::FromArg(args.at(0));
  auto own = SharedSection::Attach("QXDDAT", kSize);
  if (!own || !own->first()) return 1;
  Fill(*own, 0xEE);
  written.Notify();
  for (;;) pause();
}

TEST_P(SharedSectionTest, StartsFromZerosAfterTheLastUserWasKilled) {
  testing::Signal written;
  testing::ChildProcess child("FillsTheSectionUntilKilled", {written});
  ASSERT_TRUE(written.WaitFor(kSectionChildStepMs));
  {
    auto whileAlive = SharedSection::Attach("QXDDAT", kSize);
    ASSERT_NE(whileAlive, nullptr);
    EXPECT_FALSE(whileAlive->first());
    EXPECT_EQ(static_cast<uint8_t*>(whileAlive->data())[0], 0xEE);
  }
  child.Kill();
  EXPECT_TRUE(ObjectExists("QXDDAT")) << "a killed process cannot clean up";
  auto after = SharedSection::Attach("QXDDAT", kSize);
  ASSERT_NE(after, nullptr);
  EXPECT_TRUE(after->first());
  EXPECT_TRUE(AllZero(*after));
}

constexpr int kStartingAtOnce = 8;

// Counts itself in and stays attached until all have: 1 when it was the first, 0 when not.
QX_CHILD_BODY(CountsItselfIn) {
  testing::Signal go = testing::Signal::FromArg(args.at(0));
  if (!go.WaitFor(kSectionChildStepMs)) return 10;
  auto own = SharedSection::Attach("QXDDAT", kSize);
  if (!own) return 11;
  auto* count = static_cast<std::atomic<int>*>(own->data());
  count->fetch_add(1);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSectionChildStepMs);
  while (count->load() < kStartingAtOnce) {
    if (std::chrono::steady_clock::now() > deadline) return 12;
    std::this_thread::yield();
  }
  return own->first() ? 1 : 0;
}

TEST_P(SharedSectionTest, ExactlyOneFirstWhenProcessesStartAtOnce) {
  // A second "first" would zero the count and the children would never all see it complete.
  constexpr int kChildren = kStartingAtOnce;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    testing::Signal go;
    std::vector<std::unique_ptr<testing::ChildProcess>> children;
    for (int c = 0; c < kChildren; ++c) {
      children.push_back(
          std::make_unique<testing::ChildProcess>("CountsItselfIn", std::vector<testing::ChildArg>{go}));
    }
    for (int c = 0; c < kChildren; ++c) go.Notify();
    int firsts = 0;
    for (auto& child : children) {
      int code = child->Wait();
      EXPECT_TRUE(code == 0 || code == 1) << code;
      firsts += code == 1;
    }
    EXPECT_EQ(firsts, 1);
    EXPECT_FALSE(ObjectExists("QXDDAT"));
  }
}

// Attaches, forks (this fresh program has no other thread to hold a lock), and the forked copy lets
// go of what it inherited before this process lets go of its own.
QX_CHILD_BODY(ForksACopyThatLetsGo) {
  auto own = SharedSection::Attach("QXDDAT", kSize);
  if (!own || own->first()) return 1;
  const pid_t copy = fork();
  if (copy == 0) {
    own.reset();
    _exit(0);
  }
  int status = 0;
  if (copy < 0 || waitpid(copy, &status, 0) != copy || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 2;
  return 0;
}

TEST_P(SharedSectionTest, ForkedChildLettingGoOfAnInheritedCopyLeavesItAlive) {
  auto section = SharedSection::Attach("QXDDAT", kSize);
  ASSERT_NE(section, nullptr);
  static_cast<uint8_t*>(section->data())[1] = 9;
  EXPECT_EQ(testing::RunInChild("ForksACopyThatLetsGo"), 0);
  EXPECT_TRUE(ObjectExists("QXDDAT"));
  auto again = SharedSection::Attach("QXDDAT", kSize);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->first());
  EXPECT_EQ(static_cast<uint8_t*>(again->data())[1], 9);
}

// A child made while a thread attaches (a fork of another thread, a posix_spawn before its exec) has a
// copy of the attach lock's open: the next attach goes ahead while the child lives on.
TEST_P(SharedSectionTest, AChildMadeDuringAnAttachKeepsNoOtherAttachWaiting) {
  std::optional<testing::UnhookedChild> child;
  auto first = NamedMemory::Attach("section", "QXDDAT", kSize, [&](void*) {
    child.emplace();
    return child->running();
  });
  ASSERT_NE(first, nullptr);
  auto next = std::async(std::launch::async, [] { return SharedSection::Attach("QXDDAT", kSize) != nullptr; });
  const bool attached = next.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  child.reset();  // lets a waiting attach go on, so that the test ends either way
  EXPECT_TRUE(attached) << "the attach waits for the child made during the first one";
  EXPECT_TRUE(next.get());
}

// A cleaner of the temporary folder may take a lock file from under a long-running process: whoever
// attaches next counts as first, and must not empty (nor shorten) the memory that process still maps.
TEST_P(SharedSectionTest, AFirstAttachLeavesMemoryStillMappedAlone) {
  auto running = SharedSection::Attach("QXDDAT", kSize);
  ASSERT_NE(running, nullptr);
  Fill(*running, 0xEE);
  const std::string lifeFile = IpcLockDirectory() + IpcObjectName("section", "QXDDAT") + ".life";
  ASSERT_EQ(unlink(lifeFile.c_str()), 0);

  auto next = SharedSection::Attach("QXDDAT", kSize);
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->first());
  EXPECT_TRUE(AllZero(*next));
  const auto* bytes = static_cast<const uint8_t*>(running->data());
  EXPECT_TRUE(std::all_of(bytes, bytes + kSize, [](uint8_t b) { return b == 0xEE; }));
  // Each keeps its own holders apart.
  HolderLock held = running->holders().Take(5);
  ASSERT_TRUE(held);
  EXPECT_TRUE(running->holders().IsHeld(5));
  EXPECT_FALSE(next->holders().IsHeld(5));
  held.Release();

  // Nor does the earlier one, when it lets go, take the files of the section now in use.
  Fill(*next, 0x11);
  running.reset();
  auto later = SharedSection::Attach("QXDDAT", kSize);
  ASSERT_NE(later, nullptr);
  EXPECT_FALSE(later->first());
  EXPECT_EQ(static_cast<uint8_t*>(later->data())[kSize - 1], 0x11);
}

TEST_P(SharedSectionTest, RefusesBadSizes) {
  EXPECT_EQ(SharedSection::Attach("QXDDAT", 0), nullptr);
  auto small = SharedSection::Attach("QXDDAT", 4096);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(SharedSection::Attach("QXDDAT", 8192), nullptr) << "larger than the existing section";
  auto smaller = SharedSection::Attach("QXDDAT", 100);
  ASSERT_NE(smaller, nullptr);
  EXPECT_EQ(smaller->size(), 100u);
}

TEST_P(SharedSectionTest, NamespacesKeepSectionsApart) {
  auto mine = SharedSection::Attach("QXDDAT", kSize);
  ASSERT_NE(mine, nullptr);
  Fill(*mine, 1);
  testing::ScopedIsolation other;
  auto theirs = SharedSection::Attach("QXDDAT", kSize);
  ASSERT_NE(theirs, nullptr);
  EXPECT_TRUE(theirs->first());
  EXPECT_TRUE(AllZero(*theirs));
}

}  // namespace
}  // namespace qx::plat
