#include "platform/processors.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace qx::plat {
namespace {

// Restores the test thread's affinity mask when the test ends.
class AffinityRestore {
 public:
  AffinityRestore() { ok_ = sched_getaffinity(0, sizeof saved_, &saved_) == 0; }
  ~AffinityRestore() {
    if (ok_) sched_setaffinity(0, sizeof saved_, &saved_);
  }
  const cpu_set_t& saved() const { return saved_; }
  bool ok() const { return ok_; }

 private:
  cpu_set_t saved_;
  bool ok_ = false;
};

TEST(ProcessorsTest, CountsTheProcessorsOfTheAffinityMask) {
  AffinityRestore restore;
  ASSERT_TRUE(restore.ok());
  EXPECT_EQ(UsableProcessorCount(), CPU_COUNT(&restore.saved()));

  // Narrowed to one processor of the mask, the count follows; the hardware's count would not.
  int first = 0;
  while (!CPU_ISSET(first, &restore.saved())) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(UsableProcessorCount(), 1);
}

}  // namespace
}  // namespace qx::plat
