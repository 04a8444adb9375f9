/*
 * Checks how the QX_USB_TRANSFER_TIMEOUT_MS text becomes a bound: which texts count as
 * milliseconds, which fall back to 30000, and that the real-time bound shrinks with the time
 * scale.
 */
#include "usbif/transfer_timeout.h"

#include <gtest/gtest.h>

#include "platform/testing/isolated_env.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::usb {
namespace {

TEST(TransferTimeoutTest, SettingIsAPositiveWholeNumberOfMilliseconds) {
  const struct {
    const char* value;
    uint32_t ms;
  } cases[] = {{nullptr, 30000}, {"1500", 1500}, {"1", 1},  {"0", 30000},    {"-5", 30000},
               {"12ms", 30000},  {"", 30000},    {" 10", 30000}, {"99999999999", 30000}, {"4294967295", 30000}};
  for (const auto& c : cases) {
    // A null value unsets the variable, and each case restores the old value when its iteration
    // ends, so no case sees the one before.
    testing::ScopedEnv env("QX_USB_TRANSFER_TIMEOUT_MS", c.value);
    EXPECT_EQ(TransferTimeoutMs(), c.ms) << (c.value ? c.value : "unset");
  }
}

TEST(TransferTimeoutTest, BoundFollowsTheTimeScale) {
  testing::ScopedIsolation isolation(100);
  testing::ScopedEnv env("QX_USB_TRANSFER_TIMEOUT_MS", "2000");
  // With the isolation's scale of 100, the 2000 set here comes back as 20 milliseconds of real
  // time.
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(TransferBound()).count(), 20);
}

}  // namespace
}  // namespace qx::usb
