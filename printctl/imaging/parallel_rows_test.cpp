/*
 * Checks that ParallelRows covers each row exactly once for several thread limits and row counts,
 * and that it restores each previous limit. It also checks that the strip is never called for zero
 * rows.
 */
#include "imaging/parallel_rows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace qx {
namespace {

TEST(ParallelRowsTest, EveryRowRunsExactlyOnceWhateverTheThreadLimit) {
  for (int limit : {1, 2, 3, 8, 0}) {
    const int previous = SetImagingThreadLimit(limit);
    for (int32_t rows : {1, 7, 1000}) {
      std::vector<std::atomic<int>> seen(static_cast<size_t>(rows));
      // Work of 1 << 20 per row clears the per-thread minimum, so only the limit and the row count
      // cap the threads.
      ParallelRows(rows, 1 << 20, [&](int32_t begin, int32_t end) {
        for (int32_t r = begin; r < end; ++r) seen[static_cast<size_t>(r)]++;
      });
      for (int32_t r = 0; r < rows; ++r) ASSERT_EQ(seen[static_cast<size_t>(r)].load(), 1) << limit << " " << rows;
    }
    EXPECT_EQ(SetImagingThreadLimit(previous), limit);
  }
  int calls = 0;
  ParallelRows(0, 1, [&](int32_t, int32_t) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace qx
