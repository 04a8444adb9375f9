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

// The library attached in the test process as a loading process attaches it, and detached again.
struct AttachedLibrary {
  void Attach() { AttachLibrary(); }
  void Detach() { printctl::ProcessDetach(); }
};

using AttachedLibraryTest = AttachedTest<AttachedLibrary>;

}  // namespace qx::testing
