// A test with its own shared section and mutexes, set up as the library's attach does it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "api/library_globals.h"
#include "link/library_mutex_set.h"
#include "link/qxddat_section.h"
#include "link/shared_tables.h"
#include "platform/testing/isolated_env.h"

namespace qx::testing {

class SharedStateTest : public IsolatedTest {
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
};

// In a forked child: forgets the parent's mapping without unmapping it (its lock belongs to the
// parent too) and attaches to the section by name, as another process would.
inline bool AttachAsAnotherProcess() {
  (void)printctl::g_qxddatSection.release();
  printctl::g_qxddat.store(nullptr);
  return printctl::AttachQxddat();
}

}  // namespace qx::testing
