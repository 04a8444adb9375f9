// The library's own module: stored by the library entry at attach, and the way the library finds its
// own file, its folder (settings, tables, temporary files) and its compiled-in resources.
#pragma once

#include <atomic>
#include <cstdint>

#include "profile/build_profile.h"
#include "platform/module.h"

QX_PRINTCTL_BEGIN

// Null until the library entry stores it at process attach.
extern std::atomic<plat::ModuleHandle> g_moduleHandle;

// Fills `buffer` (of `size` bytes) with the full path of the library's own file; false when the
// module is not stored yet, its path cannot be read, or the path does not fit.
bool GetModuleFilePath(char* buffer, uint32_t size);

QX_PRINTCTL_END
