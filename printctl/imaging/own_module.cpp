/*
 * Finds the module holding this code from OwnModule's own address, and that module's folder from
 * its file path.
 */
#include "imaging/own_module.h"

#include "platform/files.h"

namespace qx {

plat::ModuleHandle OwnModule() { return plat::ModuleFromAddress(reinterpret_cast<const void*>(&OwnModule)); }

std::string OwnModuleFolder() {
  const std::string path = plat::GetModuleFileName(OwnModule());
  return path.empty() ? std::string() : plat::DirectoryOf(path);
}

}  // namespace qx
