// A test with its own shared section and mutexes, set up as the library's attach does it.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/library_mutex_set.h"
#include "link/link_globals.h"
#include "link/mutex_ctrl.h"
#include "link/qxddat_section.h"
#include "link/shared_tables.h"
#include "platform/named_mutex.h"
#include "platform/testing/child_process.h"
#include "platform/testing/isolated_env.h"

namespace qx::testing {

class SharedStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(printctl::AttachQxddat());
    printctl::CreateLibraryMutexes();
    printctl::OpenSharedListMutexes();
    printctl::InitialiseSharedTablesOnFirstAttach(nullptr);
  }

  void TearDown() override {
    printctl::ReleaseHeldLibraryMutexes();
    printctl::CloseLibraryMutexes();
    printctl::CloseSharedListMutexes();
    printctl::DetachQxddat();
  }

  printctl::QXDDAT& section() { return *printctl::GetQxddat(); }

  ScopedIsolation isolation_;
};

// In a child (qx::testing::ChildProcess): attaches to the section and opens the mutexes by name, as
// another process would; the tables are left as the test's process set them.
inline bool AttachAsAnotherProcess() {
  if (!printctl::AttachQxddat()) return false;
  printctl::CreateLibraryMutexes();
  printctl::OpenSharedListMutexes();
  return true;
}

// Child bodies for every test program of the shared state, registered once however many files
// include this. Each takes a lock as another process, with exit code 1 when it cannot; then, given
// a Signal `taken`, tells it and holds the lock until killed or, given a Signal `release` too, until
// told; given no Signal, it ends holding the lock (left abandoned).
inline int HoldUntilTold(const std::vector<std::string>& args, size_t firstSignal,
                         const std::function<bool()>& release) {
  if (args.size() <= firstSignal) return 0;
  Signal taken = Signal::FromArg(args[firstSignal]);
  taken.Notify();
  if (args.size() <= firstSignal + 1) {
    for (;;) pause();
  }
  Signal told = Signal::FromArg(args[firstSignal + 1]);
  told.WaitFor(20000);
  return release() ? 0 : 2;
}

// "HoldsALibraryMutex" id [taken [release]]: the library mutex `id` (a LibraryMutexId).
inline int HoldsALibraryMutex(const std::vector<std::string>& args) {
  const long long id = ArgNumber(args, 0);
  if (id < 0 || id >= static_cast<long long>(printctl::kLibraryMutexCount) || !AttachAsAnotherProcess()) return 3;
  const plat::Handle mutex = printctl::g_libraryMutexSet.mutexes[id].handle;
  if (plat::WaitForSingleObject(mutex, 1000) != plat::WaitResult::Acquired) return 1;
  return HoldUntilTold(args, 1, [mutex] { return plat::ReleaseMutex(mutex); });
}
inline const bool kHoldsALibraryMutexAdded = RegisterChildBody("HoldsALibraryMutex", &HoldsALibraryMutex);

// "HoldsAListMutex" name [taken [release]]: the job lists' mutex `name` (a BuildProfile name).
inline int HoldsAListMutex(const std::vector<std::string>& args) {
  auto* mutex = new printctl::CMutexCtrl;  // left alive: the lock is left to the end of the process
  if (args.empty() || !mutex->Create(args[0].c_str()) || !mutex->Lock(printctl::kTableLockTimeout)) return 1;
  return HoldUntilTold(args, 1, [mutex] { return mutex->Unlock(); });
}
inline const bool kHoldsAListMutexAdded = RegisterChildBody("HoldsAListMutex", &HoldsAListMutex);

// The argument that names library mutex `id` to a child.
inline ChildArg MutexArg(printctl::LibraryMutexId id) { return ChildArg(static_cast<size_t>(id)); }

}  // namespace qx::testing
