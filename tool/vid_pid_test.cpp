/*
 * Runs GetVidPidFromDeviceId over a table of hardware-ID texts: upper- and lower-case ids, a short
 * product id, text without a product id, a non-USB prefix, a "USB\" inside a longer text, a
 * root-hub text, and empty and null input.
 */
#include "tool/vid_pid.h"

#include <gtest/gtest.h>

namespace qx::tool {
namespace {

// "PID_21" gives 0x0021 because %04X reads at most four hex digits but accepts fewer.
TEST(GetVidPidFromDeviceIdTest, Cases) {
  const struct {
    const char* text;
    bool found;
    uint16_t vendor, product;
  } cases[] = {
      {"USB\\VID_7F3E&PID_2140&REV_0100", true, 0x7F3E, 0x2140},
      {"usb\\vid_7f3e&pid_2140", true, 0x7F3E, 0x2140},
      {"USB\\VID_7F3E&PID_21", true, 0x7F3E, 0x0021},
      {"USB\\VID_7F3E", false, 0, 0},
      {"HID\\VID_7F3E&PID_2140", false, 0, 0},
      {"USBPRINT\\USB\\VID_7F3E&PID_2140", true, 0x7F3E, 0x2140},
      {"usbprint\\usb\\vid_7f3e&pid_2140", true, 0x7F3E, 0x2140},
      {"USB\\ROOT_HUB&USB\\VID_7F3E&PID_2140", false, 0, 0},  // only the first "USB\" is read
      {"", false, 0, 0},
      {nullptr, false, 0, 0},
  };
  for (const auto& c : cases) {
    // The ids start at zero, so a failing case's expected 0, 0 also checks that a failed read
    // wrote nothing.
    uint16_t ids[2] = {};
    EXPECT_EQ(GetVidPidFromDeviceId(c.text, ids), c.found) << (c.text ? c.text : "null");
    EXPECT_EQ(ids[0], c.vendor);
    EXPECT_EQ(ids[1], c.product);
  }
}

}  // namespace
}  // namespace qx::tool
