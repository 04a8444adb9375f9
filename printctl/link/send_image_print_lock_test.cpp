#include "link/send_image_print_lock.h"

#include <gtest/gtest.h>

#include "link/link_test_fixture.h"
#include "platform/clock.h"
#include "platform/named_mutex.h"
#include "platform/testing/child_process.h"

namespace qx::testing {
namespace {

using printctl::LockSendImagePrint;
using printctl::UnlockSendImagePrint;

using SendImagePrintLockTest = AttachedLinkTest;

TEST_F(SendImagePrintLockTest, APrinterIsLockedOncePerProcess) {
  EXPECT_TRUE(LockSendImagePrint(3));
  EXPECT_FALSE(LockSendImagePrint(3));
  EXPECT_TRUE(LockSendImagePrint(4));  // each printer has its own lock
  EXPECT_EQ(1, printctl::g_sendImagePrintLock[3].load());
  UnlockSendImagePrint(3);
  EXPECT_EQ(0, printctl::g_sendImagePrintLock[3].load());
  EXPECT_TRUE(LockSendImagePrint(3));
  // The guarding mutex is never left held.
  EXPECT_EQ(0, printctl::g_libraryMutexSet[printctl::kSeventhMutexId].held.load());
}

TEST_F(SendImagePrintLockTest, PrintersOutsideTheSlotsAreNeverLocked) {
  for (int32_t usbNo : {-1, 32, 1000}) {
    EXPECT_FALSE(LockSendImagePrint(usbNo)) << usbNo;
    UnlockSendImagePrint(usbNo);  // nothing to clear, and nothing written out of bounds
  }
}

// While the first process holds its lock of printer 5.
QX_CHILD_BODY(LocksPrinter5) {
  AttachLinkLayer();
  // The first process's lock is its own; this one's is free.
  if (printctl::g_sendImagePrintLock[5].load() != 0) return 1;
  if (!LockSendImagePrint(5)) return 2;
  return LockSendImagePrint(5) ? 3 : 0;
}

TEST_F(SendImagePrintLockTest, TwoProcessesEachHoldTheLockOfOnePrinter) {
  ASSERT_TRUE(LockSendImagePrint(5));
  EXPECT_EQ(0, RunInChild("LocksPrinter5"));
  EXPECT_FALSE(LockSendImagePrint(5));
}

TEST_F(SendImagePrintLockTest, TheLockFailsWhileTheMutexIsHeldElsewhere) {
  Signal taken, release;
  ChildProcess holder("HoldsALibraryMutex", {MutexArg(printctl::kSeventhMutexId), taken, release});
  ASSERT_TRUE(taken.WaitFor(20000));
  const uint32_t start = plat::GetTickCount();
  EXPECT_FALSE(LockSendImagePrint(6));
  EXPECT_GE(plat::GetTickCount() - start, printctl::kSendImagePrintLockTimeout);
  EXPECT_EQ(0, printctl::g_sendImagePrintLock[6].load());
  // Unlocking takes no mutex, so it is not held up.
  UnlockSendImagePrint(6);
  release.Notify();
  EXPECT_EQ(0, holder.Wait());
  EXPECT_TRUE(LockSendImagePrint(6));
}

TEST_F(SendImagePrintLockTest, AMutexLeftByADeadOwnerFailsOnceAndIsFreeAfterwards) {
  EXPECT_EQ(0, RunInChild("HoldsALibraryMutex", {MutexArg(printctl::kSeventhMutexId)}));
  EXPECT_FALSE(LockSendImagePrint(7));
  EXPECT_TRUE(LockSendImagePrint(7));
}

}  // namespace
}  // namespace qx::testing
