// The library that holds the imaging code: its resources are looked up there, and its folder is where the
// product files beside the library lie.
#pragma once

#include <string>

#include "platform/module.h"

namespace qx {

plat::ModuleHandle OwnModule();
// The folder of the module's file, with a trailing separator; empty when it cannot be found.
std::string OwnModuleFolder();

}  // namespace qx
