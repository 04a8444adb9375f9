/*
 * Checks against the simulated bus that a slot counts as connected only while a device with the
 * slot's stored path is enumerated, and that counting stops at 32 devices.
 */
#include "link/usb_devices.h"

#include <gtest/gtest.h>

#include <string>

#include "link/link_test_fixture.h"

namespace qx::testing {
namespace {

using printctl::GetUsbDeviceCount;
using printctl::IsConnectPrinter;

using UsbDevicesTest = AttachedLinkTest;

TEST_F(UsbDevicesTest, APrinterIsConnectedWhileItsStoredPathIsPresent) {
  EXPECT_FALSE(IsConnectPrinter(0));  // no device at all
  const int32_t first = AddRegisteredPrinter("B00001");
  const int32_t second = AddRegisteredPrinter("B00002");
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_TRUE(IsConnectPrinter(first));
  EXPECT_TRUE(IsConnectPrinter(second));
  // A slot with no path is no printer, whatever the devices are.
  EXPECT_FALSE(IsConnectPrinter(5));
  EXPECT_FALSE(IsConnectPrinter(-1));
  EXPECT_FALSE(IsConnectPrinter(32));

  // The match is made by path per slot, so removing one device leaves the other slot connected.
  ASSERT_TRUE(simulator().RemoveDevice("B00001"));
  EXPECT_FALSE(IsConnectPrinter(first));
  EXPECT_TRUE(IsConnectPrinter(second));
}

TEST_F(UsbDevicesTest, AtMost32DevicesAreCounted) {
  // Thirty-three devices are added; the count is clamped to 32, and index 0 is expected to be the
  // first one added.
  for (int i = 0; i < 33; ++i) ASSERT_TRUE(AddPrinter("C" + std::to_string(10000 + i), kListedProductId));
  EXPECT_EQ(32, GetUsbDeviceCount());
  char hardwareId[256] = {};
  char path[256] = {};
  printctl::GetUsbDeviceInfo(0, hardwareId, path);
  EXPECT_EQ(Function("C10000")->hardwareId(), std::string(hardwareId));
  EXPECT_EQ(Function("C10000")->devicePath(), std::string(path));
}

}  // namespace
}  // namespace qx::testing
