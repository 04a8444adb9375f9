/*
 * Tests the shared device-path table through its C-style calls: RegisterDevicePath returns a slot
 * number, -1 or -2, GetDevicePath and GetDeviceHardwareId copy a slot's strings out, and
 * ResetDevicePaths empties every slot. Each test runs on the SharedStateTest fixture. Slots are
 * given in registration order, a known path keeps its slot and its first hardware id, both strings
 * are cut to 255 characters, and a lock held by another process makes registration give up with -2
 * and write nothing.
 */
#include "link/device_path_table.h"

#include <gtest/gtest.h>

#include <string>

#include "link/shared_state_test_fixture.h"
#include "platform/clock.h"
#include "platform/testing/child_process.h"

namespace qx::printctl {
namespace {

using DevicePathTableTest = testing::SharedStateTest;

// Paths differ only in the number n, so each n is a new device and the same n is the same device.
std::string PathOf(int n) { return "\\\\?\\usb#vid_7f3e&pid_0101#SN" + std::to_string(n) + "&0#{guid}"; }

std::string StoredPath(int32_t usbNo) {
  // The buffer starts as "garbage", so an expectation of "" proves the getter wrote an empty
  // string rather than leaving the buffer alone.
  char text[kDevicePathSize] = "garbage";
  GetDevicePath(text, usbNo);
  return text;
}

std::string StoredHardwareId(int32_t usbNo) {
  // Starts as "garbage" for the same reason as in StoredPath.
  char text[kDevicePathSize] = "garbage";
  GetDeviceHardwareId(text, usbNo);
  return text;
}

TEST_F(DevicePathTableTest, FillsSlotsInOrderAndRefusesThe33rdPath) {
  for (int i = 0; i < kPrinterSlots; ++i) {
    ASSERT_EQ(RegisterDevicePath(PathOf(i).c_str(), "USB\\VID_7F3E&PID_0101"), i);
  }
  // With all kPrinterSlots slots taken, a new path gets -1.
  EXPECT_EQ(RegisterDevicePath(PathOf(32).c_str(), "USB\\VID_7F3E&PID_0101"), -1);
  // Known paths still find their slots in a full table.
  EXPECT_EQ(RegisterDevicePath(PathOf(31).c_str(), nullptr), 31);
  EXPECT_EQ(StoredPath(5), PathOf(5));
}

TEST_F(DevicePathTableTest, SamePathKeepsItsSlotAndFirstHardwareId) {
  ASSERT_EQ(RegisterDevicePath(PathOf(0).c_str(), "USB\\VID_7F3E&PID_0101"), 0);
  ASSERT_EQ(RegisterDevicePath(PathOf(1).c_str(), nullptr), 1);
  // A second hardware id for a known path neither moves the path nor replaces the first id.
  EXPECT_EQ(RegisterDevicePath(PathOf(0).c_str(), "USB\\VID_7F3E&PID_0999"), 0);
  EXPECT_EQ(StoredHardwareId(0), "USB\\VID_7F3E&PID_0101");
  // A null hardware id is stored as an empty string.
  EXPECT_EQ(StoredHardwareId(1), "");
}

TEST_F(DevicePathTableTest, LongPathIsStoredCutAndFindsItsSlotAgain) {
  // 300 extra characters push the path well past what a slot holds.
  const std::string longPath = PathOf(7) + std::string(300, 'x');
  const std::string longId(400, 'h');
  ASSERT_EQ(RegisterDevicePath(longPath.c_str(), longId.c_str()), 0);
  EXPECT_EQ(StoredPath(0), longPath.substr(0, 255));
  EXPECT_EQ(StoredHardwareId(0), longId.substr(0, 255));
  // Registering the long path again finds slot 0, so it must match the stored, cut copy.
  EXPECT_EQ(RegisterDevicePath(longPath.c_str(), longId.c_str()), 0);
  // The long path takes only one slot, so the next new path gets slot 1.
  EXPECT_EQ(RegisterDevicePath(PathOf(8).c_str(), nullptr), 1);
}

TEST_F(DevicePathTableTest, BadArgumentsGiveClearResults) {
  EXPECT_EQ(RegisterDevicePath(nullptr, "USB"), -1);
  ASSERT_EQ(RegisterDevicePath(PathOf(0).c_str(), "USB\\VID_7F3E"), 0);
  // -1 lies below the table and 32 and 64 lie past it, so each one reads as empty strings.
  for (int32_t usbNo : {-1, 32, 64}) {
    EXPECT_EQ(StoredPath(usbNo), "") << usbNo;
    EXPECT_EQ(StoredHardwareId(usbNo), "") << usbNo;
  }
  // A null output buffer is ignored.
  GetDevicePath(nullptr, 0);  // must not crash
}

TEST_F(DevicePathTableTest, ResetForgetsEveryPath) {
  ASSERT_EQ(RegisterDevicePath(PathOf(0).c_str(), "a"), 0);
  ASSERT_EQ(RegisterDevicePath(PathOf(1).c_str(), "b"), 1);
  ResetDevicePaths();
  EXPECT_EQ(StoredPath(0), "");
  EXPECT_EQ(StoredHardwareId(1), "");
  // After the reset, numbering starts again from slot 0.
  EXPECT_EQ(RegisterDevicePath(PathOf(1).c_str(), nullptr), 0);
}

TEST_F(DevicePathTableTest, LockHeldElsewhereTimesOutWithMinusTwo) {
  testing::Signal held;
  // The child process takes the table's mutex and then raises `held`.
  testing::ChildProcess child("HoldsALibraryMutex", {testing::MutexArg(kDevicePathMutexId), held});
  ASSERT_TRUE(held.WaitFor(10000));
  const uint32_t start = plat::GetTickCount();
  // The mutex is never released, so registration waits out its full timeout and returns -2.
  EXPECT_EQ(RegisterDevicePath(PathOf(0).c_str(), nullptr), -2);
  EXPECT_GE(plat::GetTickCount() - start, 60000u);  // the whole wait, in the scaled clock
  // A registration that timed out leaves the slot empty.
  EXPECT_EQ(StoredPath(0), "");
  child.Kill();
}

}  // namespace
}  // namespace qx::printctl
