/*
 * Checks SplitPipePath on a bare device path, a pipe, an empty pipe, a nested backslash, a missing
 * or unclosed class part and empty text. It then checks the printer-class test in both letter
 * cases and against a changed class, a pipe suffix and a path without a class.
 */
#include "usbif/device_path.h"

#include <gtest/gtest.h>

namespace qx::usb {
namespace {

constexpr char kDevice[] = "\\\\?\\usb#vid_7f3e&pid_0101#5A1234&0#{5c1e0b27-94ad-4f63-b8d2-e07a31c96f45}";

// The split is at the last backslash, so in device + "\a\PIPE02" the "\a" stays with the device
// and only "PIPE02" is the pipe.
TEST(DevicePathTest, SplitsThePipeAtTheLastBackslashAfterTheClassPart) {
  const std::string device = kDevice;
  const struct {
    std::string path;
    std::optional<PipePath> expected;
  } cases[] = {
      {device, PipePath{device, std::nullopt}},
      {device + "\\PIPE01", PipePath{device, "PIPE01"}},
      {device + "\\", PipePath{device, ""}},
      {device + "\\a\\PIPE02", PipePath{device + "\\a", "PIPE02"}},
      {"\\\\?\\usb#vid_7f3e&pid_0101#5A1234&0#no-class\\PIPE01", std::nullopt},
      {"\\\\?\\usb#{unclosed\\PIPE01", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    auto split = SplitPipePath(c.path);
    ASSERT_EQ(split.has_value(), c.expected.has_value()) << c.path;
    if (split) {
      EXPECT_EQ(split->devicePath, c.expected->devicePath) << c.path;
      EXPECT_EQ(split->pipe, c.expected->pipe) << c.path;
    }
  }
}

TEST(DevicePathTest, RecognisesThePrinterInterfaceClassInAnyCase) {
  EXPECT_TRUE(IsPrinterInterfacePath(kDevice));
  EXPECT_TRUE(IsPrinterInterfacePath("\\\\?\\USB#VID_7F3E&PID_0101#X&0#{5C1E0B27-94AD-4F63-B8D2-E07A31C96F45}"));
  // The class differs from the printer class only in its last hex digit, and that is enough to
  // fail.
  EXPECT_FALSE(IsPrinterInterfacePath("\\\\?\\usb#vid_7f3e&pid_0101#X&0#{5c1e0b27-94ad-4f63-b8d2-e07a31c96f46}"));
  // A pipe suffix means the class part no longer ends the path.
  EXPECT_FALSE(IsPrinterInterfacePath(std::string(kDevice) + "\\PIPE01"));
  EXPECT_FALSE(IsPrinterInterfacePath("\\\\?\\usb#vid_7f3e&pid_0101#X&0"));
}

}  // namespace
}  // namespace qx::usb
