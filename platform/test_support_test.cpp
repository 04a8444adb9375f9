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

#include "clock.h"
#include "ipc_namespace.h"
#include "named_mutex.h"
#include "shared_section.h"
#include "testing/child_process.h"
#include "testing/isolated_env.h"

namespace qx::testing {
namespace {

std::string Env(const char* name) {
  const char* value = getenv(name);
  return value ? value : "<unset>";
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

TEST(ScopedIsolationTest, RemovesWhatItsTestLeftBehind) {
  std::string folder, section, mutex;
  {
    ScopedIsolation isolation;
    // A killed process cannot clean up: its objects, their lock files and a layout file remain.
    Signal attached;
    ChildProcess child([&] {
      auto own = plat::SharedSection::Attach("QXDDAT", 64);
      plat::Handle h = plat::CreateMutex("Fendrico Library");
      if (!own || plat::WaitForSingleObject(h, 0) != plat::WaitResult::Acquired) return 1;
      attached.Notify();
      for (;;) pause();
    });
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

TEST(ScopedIsolationTest, NamespacesDifferBetweenProcesses) {
  ScopedIsolation isolation;
  std::string parent = isolation.ipcNamespace();
  int code = RunInChild([&] {
    ScopedIsolation own;
    return own.ipcNamespace() != parent ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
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

TEST(ChildProcessTest, ReportsExitCodesSignalsAndExceptions) {
  EXPECT_EQ(RunInChild([] { return 0; }), 0);
  EXPECT_EQ(RunInChild([] { return 42; }), 42);
  EXPECT_EQ(RunInChild([]() -> int { throw std::runtime_error("escaped"); }), 125);
  EXPECT_EQ(RunInChild([] {
              raise(SIGTERM);
              return 0;
            }),
            128 + SIGTERM);
}

TEST(ChildProcessTest, KillEndsAChildAtOnce) {
  Signal started;
  ChildProcess child([&]() -> int {
    started.Notify();
    for (;;) pause();
  });
  ASSERT_TRUE(started.WaitFor(10000));
  auto start = std::chrono::steady_clock::now();
  child.Kill();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(child.Wait(), 128 + SIGKILL);
  EXPECT_EQ(child.Wait(), 128 + SIGKILL) << "the result stays";
  EXPECT_NE(kill(child.pid(), 0), 0) << "reaped";
}

TEST(SignalTest, OrdersStepsAndTimesOut) {
  Signal signal;
  EXPECT_FALSE(signal.WaitFor(10));
  signal.Notify();
  signal.Notify();
  EXPECT_TRUE(signal.WaitFor(0));
  EXPECT_TRUE(signal.WaitFor(0)) << "one byte per notification";
  EXPECT_FALSE(signal.WaitFor(0));
  Signal fromChild;
  ChildProcess child([&] {
    fromChild.Notify();
    return 0;
  });
  EXPECT_TRUE(fromChild.WaitFor(10000));
  EXPECT_EQ(child.Wait(), 0);
}

}  // namespace
}  // namespace qx::testing
