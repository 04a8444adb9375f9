// Where a test program finds the printer-control library of its build, which the build made beside it.
#pragma once

#include <string>

#include "profile/build_profile.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/module.h"

namespace qx::testing {

inline std::string BuiltLibraryPath() {
  return plat::DirectoryOf(plat::GetProgramPath()) +
         plat::PlatformLibraryFileName(std::string(printctl::BuildProfile::kLibraryName));
}

}  // namespace qx::testing
