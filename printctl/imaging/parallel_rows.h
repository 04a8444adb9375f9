// Runs a row kernel over strips of rows on the process's imaging threads. Each row is written by exactly
// one strip, so the result does not depend on the number of threads.
#pragma once

#include <cstdint>
#include <functional>

namespace qx {

// Calls `strip(begin, end)` for consecutive row ranges covering [0, rows). Bands below a minimum amount
// of work (rows x workPerRow) run on the calling thread alone, and so does a call from inside a strip
// that runs on an imaging thread.
void ParallelRows(int32_t rows, int64_t workPerRow, const std::function<void(int32_t begin, int32_t end)>& strip);

// The most threads ParallelRows uses (0: DefaultImagingThreads(), the processors the process may run
// on, capped by QX_IMAGING_THREADS). For benchmarks and tests; returns the previous limit.
int SetImagingThreadLimit(int limit);
// The most threads an imaging kernel may use now.
int ImagingThreads();

}  // namespace qx
