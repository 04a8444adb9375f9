// The test support that every other folder's tests rely on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/clock.h"
#include "platform/ipc_namespace.h"
#include "platform/named_mutex.h"
#include "platform/shared_section.h"
#include "platform/testing/child_process.h"
#include "platform/testing/isolated_env.h"

namespace qx::testing {
namespace {

std::string Env(const char* name) {
  const char* value = getenv(name);
  return value ? value : "<unset>";
}

// Transfers get a bound of a few seconds of real time, never less than the devices' own, unless the
// environment or an outer scope set one, which is kept; the old setting comes back either way.
TEST(ScopedIsolationTest, GivesTransfersAFarBoundUnlessOneIsSet) {
  constexpr char kBound[] = "QX_USB_TRANSFER_TIMEOUT_MS";
  unsetenv(kBound);
  {
    ScopedIsolation isolation;
    const std::string far = std::to_string(uint64_t{kAnsweredTransferBoundMs} * plat::TimeScale());
    EXPECT_EQ(Env(kBound), far);
    {
      ScopedIsolation nested(1);
      EXPECT_EQ(Env(kBound), far);
    }
    EXPECT_EQ(Env(kBound), far);
  }
  EXPECT_EQ(Env(kBound), "<unset>");
  {
    ScopedIsolation realTime(1);
    EXPECT_EQ(Env(kBound), "30000") << "the devices' own bound";
  }
  setenv(kBound, "2000", 1);
  {
    ScopedIsolation isolation;
    EXPECT_EQ(Env(kBound), "2000");
  }
  EXPECT_EQ(Env(kBound), "2000");
  unsetenv(kBound);
}

TEST(ScopedIsolationTest, SetsAUniqueNamespaceAndScaleAndRestoresThem) {
  setenv("QX_IPC_NAMESPACE", "outer", 1);
  unsetenv("QX_TIME_SCALE");
  plat::ReloadIpcNamespace();
  plat::ReloadTimeScale();
  std::string first;
  {
    ScopedIsolation isolation(40);
    first = isolation.ipcNamespace();
    EXPECT_EQ(plat::IpcNamespace(), first);
    EXPECT_EQ(Env("QX_IPC_NAMESPACE"), first);
    EXPECT_EQ(plat::TimeScale(), 40u);
    ScopedIsolation nested;
    EXPECT_NE(nested.ipcNamespace(), first);
    EXPECT_EQ(plat::TimeScale(), 100u);
  }
  EXPECT_NE(first, "outer");
  EXPECT_EQ(Env("QX_IPC_NAMESPACE"), "outer");
  EXPECT_EQ(Env("QX_TIME_SCALE"), "<unset>");
  EXPECT_EQ(plat::IpcNamespace(), "outer");
  EXPECT_EQ(plat::TimeScale(), 1u);
  unsetenv("QX_IPC_NAMESPACE");
  plat::ReloadIpcNamespace();
}

// Holds the section and a mutex of its namespace, then waits to be killed.
QX_CHILD_BODY(HoldSectionAndMutexUntilKilled) {
  Signal attached = Signal::FromArg(args.at(0));
  auto own = plat::SharedSection::Attach("QXDDAT", 64);
  plat::Handle h = plat::CreateMutex("Fendrico Library");
  if (!own || plat::WaitForSingleObject(h, 0) != plat::WaitResult::Acquired) return 1;
  attached.Notify();
  for (;;) pause();
}

TEST(ScopedIsolationTest, RemovesWhatItsTestLeftBehind) {
  std::string folder, section, mutex;
  {
    ScopedIsolation isolation;
    // A killed process cannot clean up: its objects, their lock files and a layout file remain.
    Signal attached;
    ChildProcess child("HoldSectionAndMutexUntilKilled", {attached});
    ASSERT_TRUE(attached.WaitFor(10000));
    child.Kill();
    folder = plat::IpcLockDirectory();
    std::ofstream(folder + "/qxs0001_0_1.tmp") << "layout";
    section = plat::IpcObjectPath("section", "QXDDAT");
    mutex = plat::IpcObjectPath("mutex", "Fendrico Library");
    struct stat st {};
    ASSERT_EQ(lstat(section.c_str(), &st), 0);
    ASSERT_EQ(lstat(mutex.c_str(), &st), 0);
  }
  for (const auto& path : {folder, section, mutex}) {
    struct stat st {};
    EXPECT_NE(lstat(path.c_str(), &st), 0) << path;
  }
}

QX_CHILD_BODY(OwnNamespaceDiffersFrom) {
  ScopedIsolation own;
  return args.size() == 1 && own.ipcNamespace() != args[0] ? 0 : 1;
}

TEST(ScopedIsolationTest, NamespacesDifferBetweenProcesses) {
  ScopedIsolation isolation;
  EXPECT_EQ(RunInChild("OwnNamespaceDiffersFrom", {isolation.ipcNamespace()}), 0);
}

TEST(TempFolderTest, IsFreshAndRemovedWithItsContents) {
  std::string path;
  {
    TempFolder folder;
    path = folder.path();
    ASSERT_EQ(path.back(), '/');
    std::ofstream(path + "file.txt") << "x";
    ASSERT_EQ(mkdir((path + "sub").c_str(), 0700), 0);
    std::ofstream(path + "sub/inner") << "y";
    TempFolder other;
    EXPECT_NE(other.path(), path);
  }
  struct stat st {};
  EXPECT_NE(stat(path.c_str(), &st), 0);
}

// The child's result is its first argument; "throw" and "raise" end it otherwise.
QX_CHILD_BODY(ExitWith) {
  if (args.at(0) == "throw") throw std::runtime_error("escaped");
  if (args.at(0) == "raise") raise(SIGTERM);
  return static_cast<int>(ArgNumber(args, 0));
}

TEST(ChildProcessTest, ReportsExitCodesSignalsAndExceptions) {
  EXPECT_EQ(RunInChild("ExitWith", {0}), 0);
  EXPECT_EQ(RunInChild("ExitWith", {42}), 42);
  EXPECT_EQ(RunInChild("ExitWith", {"throw"}), 125);
  EXPECT_EQ(RunInChild("ExitWith", {}), 125) << "args.at(0) throws";
  EXPECT_EQ(RunInChild("ExitWith", {"raise"}), 128 + SIGTERM);
  EXPECT_EQ(RunInChild("NoSuchBody"), 125);
}

int g_setByTheParent = 0;

// 0 when the child got its arguments as given and the environment, but not the memory, of the parent.
QX_CHILD_BODY(SeesArgsAndEnvironment) {
  if (args != std::vector<std::string>{"", "two words", "-7"}) return 1;
  if (ArgNumber(args, 2) != -7 || ArgNumber(args, 1, 5) != 5 || ArgNumber(args, 3, 6) != 6) return 2;
  if (Env("QX_CHILD_TEST_VALUE") != "inherited") return 3;
  return g_setByTheParent == 0 ? 0 : 4;
}

TEST(ChildProcessTest, AChildIsAFreshProgramWithItsArgumentsAndTheEnvironment) {
  g_setByTheParent = 1;
  setenv("QX_CHILD_TEST_VALUE", "inherited", 1);
  EXPECT_EQ(RunInChild("SeesArgsAndEnvironment", {"", "two words", -7}), 0);
  unsetenv("QX_CHILD_TEST_VALUE");
  g_setByTheParent = 0;
}

QX_CHILD_BODY(NotifyThenPause) {
  Signal started = Signal::FromArg(args.at(0));
  started.Notify();
  for (;;) pause();
}

TEST(ChildProcessTest, KillEndsAChildAtOnce) {
  Signal started;
  ChildProcess child("NotifyThenPause", {started});
  ASSERT_TRUE(started.WaitFor(10000));
  auto start = std::chrono::steady_clock::now();
  child.Kill();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(child.Wait(), 128 + SIGKILL);
  EXPECT_EQ(child.Wait(), 128 + SIGKILL) << "the result stays";
  EXPECT_NE(kill(child.pid(), 0), 0) << "reaped";
}

// Answers each byte on its first signal with one on its second; a third argument that is not a
// signal makes Signal::FromArg's signal fail.
QX_CHILD_BODY(Echo) {
  Signal in = Signal::FromArg(args.at(0)), out = Signal::FromArg(args.at(1));
  if (args.size() > 2) {
    Signal none = Signal::FromArg(args[2]);
    if (none.WaitFor(0)) return 3;
  }
  if (!in.WaitFor(10000)) return 1;
  out.Notify();
  return 0;
}

TEST(SignalTest, OrdersStepsAndTimesOut) {
  Signal signal;
  EXPECT_FALSE(signal.WaitFor(10));
  signal.Notify();
  signal.Notify();
  EXPECT_TRUE(signal.WaitFor(0));
  EXPECT_TRUE(signal.WaitFor(0)) << "one byte per notification";
  EXPECT_FALSE(signal.WaitFor(0));
  Signal toChild, fromChild;
  ChildProcess child("Echo", {toChild, fromChild, "x"});
  EXPECT_FALSE(fromChild.WaitFor(100)) << "the child answers only when told";
  toChild.Notify();
  EXPECT_TRUE(fromChild.WaitFor(10000));
  EXPECT_EQ(child.Wait(), 0);
}

}  // namespace
}  // namespace qx::testing
