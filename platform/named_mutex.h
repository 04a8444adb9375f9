// A machine-wide named mutex with the semantics of a Windows mutex: recursive per thread, and a
// wait after the owner died reports Abandoned and hands ownership to the waiter.
#pragma once

#include <string_view>

#include "platform/handle.h"

namespace qx::plat {

// Creates or opens the named mutex (not initially owned). kInvalidHandle on failure.
// The handle waits with WaitForSingleObject and closes with CloseHandle.
Handle CreateMutex(std::string_view name);
bool ReleaseMutex(Handle h);

}  // namespace qx::plat
