// The process's imaging threads: one pool, started on first use and ended by the library's detach, so
// that a kernel splits its rows over threads that already run instead of starting threads per call.
#pragma once

#include <functional>

namespace qx {

// Runs task(0) .. task(count - 1), each once, on the pool's threads and the calling thread, and returns
// when all have run; the first exception a task threw is then rethrown. Starts the pool when it is not
// running. Called on a pool thread (a nested call) it runs every task on that thread, so a task never
// waits for the pool it runs on.
void RunOnImagingThreads(int count, const std::function<void(int index)>& task);

// The threads a kernel may use by default: the processors the process may run on (its affinity, read
// when the pool starts), capped by QX_IMAGING_THREADS when that is a positive number, and at most 32.
int DefaultImagingThreads();

// Ends the pool's threads once the tasks handed to them have run; the next use starts it again (and
// reads the processors and QX_IMAGING_THREADS anew). For the library's detach.
void EndImagingThreads();

// For tests: the threads the pool has started since the process began.
int StartedImagingThreads();

}  // namespace qx
