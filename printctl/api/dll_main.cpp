// The library entry: process attach when the library is loaded into a process, process detach when
// it is freed or the process ends with it loaded. Thread attach and detach have nothing to do.
#include <cstdlib>

#include "api/library_startup.h"
#include "platform/cancel_deferral.h"

namespace {

// A cancel of the loading or freeing thread acts after the entry, as after an export: unwound midway,
// the entry would leave the shared section half set up or half let go.
void LibraryProcessDetach() {
  const qx::plat::CancelDeferral deferral;
  try {
    qx::printctl::ProcessDetach();
  } catch (...) {
  }
}

// Linked after the core, so it runs once every global object of the library is built.
__attribute__((constructor)) void LibraryProcessAttach() {
  const qx::plat::CancelDeferral deferral;
  try {
    qx::printctl::ProcessAttach(qx::plat::ModuleFromAddress(reinterpret_cast<const void*>(&LibraryProcessAttach)));
  } catch (...) {
    // Loading always succeeds; what failed shows through the operations that need it.
  }
  // Registered after the global objects were built, detach runs before they are destroyed, both
  // when the library is freed and when the process ends with the library still loaded.
  std::atexit(LibraryProcessDetach);
}

}  // namespace
