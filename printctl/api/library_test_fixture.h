// Tests of the library as a process that has loaded it: the attach step has run in the test process
// (own IPC namespace, scaled clock, own printer simulator), and children (qx::testing::ChildProcess)
// attach with AttachLibrary as further processes.
#pragma once

#include "api/library_globals.h"
#include "api/library_startup.h"
#include "engines/engine_test_fixture.h"

namespace qx::testing {

// Attaches as the library entry does, with the test program as the module.
inline void AttachLibrary() { printctl::ProcessAttach(TestModule()); }

class AttachedLibraryTest : public AttachedEngineTest {
 protected:
  void Attach() override { AttachLibrary(); }
  void Detach() override { printctl::ProcessDetach(); }
};

}  // namespace qx::testing
