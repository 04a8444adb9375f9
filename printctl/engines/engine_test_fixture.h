// Tests of the engines in a process that has attached them and the link layer below as the library's
// attach does; children (qx::testing::ChildProcess) attach with AttachEngineLayer as further
// processes.
#pragma once

#include "engines/engine_globals.h"
#include "engines/engine_startup.h"
#include "link/link_startup.h"
#include "link/link_test_fixture.h"

namespace qx::testing {

// The library's attach, step by step: the link layer's (clearing held images at the first attach),
// the engines', then the USB id hand-over.
inline void AttachEngineLayer() {
  printctl::AttachLink(TestModule(), &printctl::DeleteLeftoverTempFiles);
  printctl::AttachEngines();
  HandUsbIdsAsAttachDoes();
}

inline void DetachEngineLayer() {
  printctl::WaitForRunningJobThreads(printctl::kJobThreadsDetachWait);
  printctl::DetachEngines();
  printctl::DetachLink();
}

// The engines and the link layer below attached in the test process, and detached again.
struct AttachedEngines {
  void Attach() { AttachEngineLayer(); }
  void Detach() { DetachEngineLayer(); }
};

using AttachedEngineTest = AttachedTest<AttachedEngines>;

}  // namespace qx::testing
