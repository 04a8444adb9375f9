// A synchronous read that gives up waiting after a time-out. The platform's ReadFile has no bound of
// its own, so the read runs on a helper thread of its own with a buffer of its own; when the wait ends
// first the helper is left to finish on its own and what it reads is dropped.
#pragma once

#include <cstdint>

#include "platform/handle.h"

namespace qx::tool {

enum class BoundedReadResult { kDone, kFailed, kTimedOut };

// ReadFile of up to `length` bytes on `h`, waited for at most `timeoutMs` of the system's (scaled)
// milliseconds. `got` (kDone only) receives the count read.
BoundedReadResult ReadFileWithin(plat::Handle h, void* buffer, uint32_t length, uint32_t timeoutMs, uint32_t* got);

// Waits until no helper left behind by a timed-out read is still running, as long as one of them ends
// at least every `quietMs` (system milliseconds, finite). False when it gives up with some still
// running: the code of the objects they read from must then stay loaded.
bool WaitForPendingReads(uint32_t quietMs);

}  // namespace qx::tool
