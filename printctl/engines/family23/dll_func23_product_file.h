// Where the engines of the 23 family find their product files (colour grids, effect tables).
#pragma once

#include <string>

#include "profile/build_profile.h"
#include "imaging/own_module.h"

QX_PRINTCTL_BEGIN

// The file of that name in the library's own folder; empty when there is no name or no folder.
inline std::string ProductFilePath(const char* name) {
  if (name == nullptr || name[0] == '\0') return {};
  const std::string folder = qx::OwnModuleFolder();
  return folder.empty() ? std::string() : folder + name;
}

QX_PRINTCTL_END
