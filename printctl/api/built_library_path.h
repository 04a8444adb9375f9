// Where the test programs find the printer-control library that the build made beside them.
#pragma once

#include <string>

#include "library.h"
#include "module.h"

namespace qx::testing {

inline std::string BuiltLibraryPath() {
  return plat::DirectoryOf(plat::GetProgramPath()) + plat::PlatformLibraryFileName("Fendral.dll");
}

}  // namespace qx::testing
