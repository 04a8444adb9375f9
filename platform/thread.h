// Threads with a waitable handle. The handle object belongs to the platform, so it stays valid after
// the library that started the thread is unloaded.
#pragma once

#include <cstdint>

#include "platform/handle.h"

namespace qx::plat {

using ThreadProc = uint32_t (*)(void* arg);

// Starts a thread (the shape of _beginthreadex / CreateThread). The handle is signalled when the thread
// ends; closing it does not stop the thread. The thread runs with cancellation turned off (a cancel of
// it never acts). kInvalidHandle on failure. `threadId` may be null.
Handle BeginThread(ThreadProc proc, void* arg, uint32_t* threadId);
// The exit code of an ended thread; false while it runs or for a bad handle.
bool GetExitCodeThread(Handle h, uint32_t* code);
// A new handle to the calling thread (signalled when it ends). Works for threads started by
// BeginThread and for the main thread (which is never signalled).
Handle OpenCurrentThread();
uint32_t GetCurrentThreadId();
uint32_t GetCurrentProcessId();

}  // namespace qx::plat
