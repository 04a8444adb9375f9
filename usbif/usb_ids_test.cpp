/*
 * A table of hardware-ID texts checked against ParseUsbIds: the pair each should yield, in either
 * letter case and with one to four hex digits per id, or none.
 */
#include "usbif/usb_ids.h"

#include <gtest/gtest.h>

namespace qx::usb {
namespace {

TEST(UsbIdsTest, ReadsVendorAndProductFromTheHardwareId) {
  const struct {
    const char* text;
    std::optional<std::pair<uint16_t, uint16_t>> ids;
  } cases[] = {
      {"USB\\VID_7F3E&PID_0101&REV_0100", std::make_pair(0x7F3E, 0x0101)},
      {"usb\\vid_7f3e&pid_01a1", std::make_pair(0x7F3E, 0x01A1)},
      {"USB\\VID_FFFF&PID_FFFF", std::make_pair(0xFFFF, 0xFFFF)},
      {"USB\\VID_12&PID_3", std::make_pair(0x12, 0x3)},
      {"USB\\VID_123456&PID_0101", std::nullopt},  // a fifth digit is not "&PID_"
      {"USB\\VID_&PID_0101", std::nullopt},
      {"USB\\VID_7F3E", std::nullopt},
      {"HID\\VID_7F3E&PID_0101", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    auto ids = ParseUsbIds(c.text);
    // An assertion rather than an expectation: when only one side has a value, the loop stops
    // before the pair is read through an empty optional.
    ASSERT_EQ(ids.has_value(), c.ids.has_value()) << c.text;
    if (ids) {
      EXPECT_EQ(ids->vendorId, c.ids->first) << c.text;
      EXPECT_EQ(ids->productId, c.ids->second) << c.text;
    }
  }
}

}  // namespace
}  // namespace qx::usb
