#include "platform/last_error.h"

namespace qx::plat {

namespace {

// One per thread of the process, shared by every library of it, as the platform's own is.
thread_local LastError lastError = LastError::None;

}  // namespace

LastError GetLastError() { return lastError; }

void SetLastError(LastError error) { lastError = error; }

}  // namespace qx::plat
