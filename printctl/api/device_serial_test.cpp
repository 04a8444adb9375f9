/*
 * Checks the serial cut against a table of paths and out sizes, then against a path registered for
 * a slot. Each out buffer is first filled with non-zero bytes, so that a missing clear or an
 * unterminated text shows.
 */
#include "api/device_serial.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "link/device_path_table.h"
#include "link/shared_state_test_fixture.h"

namespace qx::testing {
namespace {

using printctl::GetDeviceSerialFromPath;

TEST(DeviceSerialTest, TheInstancePartIsCutBehindItsLastAmpersand) {
  struct Case {
    const char* path;
    size_t size;
    bool ok;
    // The expected text, empty when the call must fail.
    const char* serial;
  } cases[] = {
      {"\\\\?\\usb#vid_7f3e&pid_0180#5A1234&0#{5c1e0b27}", 32, true, "5A1234&"},
      {"\\\\?\\usb#vid_7f3e&pid_0180#7&2a&1c&3#{x}", 32, true, "7&2a&1c&"},
      {"\\\\?\\usb#vid_7f3e&pid_0180#5A1234&#{x}", 32, true, "5A1234&"},
      {"\\\\?\\usb#vid_7f3e&pid_0180#5A1234&0", 32, false, ""},  // no third "#"
      {"\\\\?\\usb#vid_7f3e&pid_0180##{x}", 32, false, ""},      // empty instance
      {"\\\\?\\usb#vid_7f3e&pid_0180#5A1234#{x}", 32, false, ""},  // no "&"
      {"\\\\?\\usb#vid_7f3e&pid_0180#5A1234&0#{x}", 9, true, "5A1234&"},
      {"\\\\?\\usb#vid_7f3e&pid_0180#5A1234&0#{x}", 8, false, ""},  // not shorter than the out size
      {"", 32, false, ""},
  };
  // The size-9 and size-8 cases share a path whose instance "5A1234&0" has 8 characters. It must
  // be shorter than the size, so 9 passes and 8 fails.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Filled with 'X' so that any byte the call leaves unwritten is seen by the checks below.
    char out[32];
    std::memset(out, 'X', sizeof out);
    EXPECT_EQ(c.ok, GetDeviceSerialFromPath(c.path, out, c.size));
    // Bounded by the given size, so a buffer left without a zero cannot be read past it.
    EXPECT_EQ(std::string(c.serial), std::string(out, strnlen(out, c.size)));
    // The out text is cleared over its whole size.
    for (size_t i = std::strlen(c.serial); i < c.size; ++i) ASSERT_EQ('\0', out[i]) << i;
  }
  // With no out buffer and size 0 the call fails before writing anything.
  EXPECT_FALSE(GetDeviceSerialFromPath(nullptr, nullptr, 0));
  char out[8] = "XXXXXXX";
  // A null path still clears the out text.
  EXPECT_FALSE(GetDeviceSerialFromPath(nullptr, out, sizeof out));
  EXPECT_STREQ("", out);
}

using DeviceSerialOfSlotTest = SharedStateTest;

TEST_F(DeviceSerialOfSlotTest, TheSerialOfARegisteredPathAndNoneForAnEmptySlot) {
  // Slot 0 is read next, so this path must be the one stored there.
  ASSERT_EQ(0, printctl::RegisterDevicePath("\\\\?\\usb#vid_7f3e&pid_1000#AB12&1#{x}", "USB\\VID_7F3E&PID_1000"));
  char serial[16] = "XXXXXXXXXXXXXXX";
  EXPECT_TRUE(printctl::GetDeviceSerial(0, serial, sizeof serial));
  EXPECT_STREQ("AB12&", serial);
  // An empty slot gives false and clears the serial left from the call before.
  EXPECT_FALSE(printctl::GetDeviceSerial(1, serial, sizeof serial));
  EXPECT_STREQ("", serial);
  EXPECT_FALSE(printctl::GetDeviceSerial(40, serial, sizeof serial));
}

}  // namespace
}  // namespace qx::testing
