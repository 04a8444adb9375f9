/*
 * Checks that the libusb names read back through the path and ID parsers the rest of the code
 * uses. Each case builds the port path, instance, device path and hardware ID in the order a
 * caller does, and compares them with expected text. It then checks that the path counts as a
 * printer interface, that a pipe splits off again, that the ids parse, and that the instance
 * returns with the interface number after its last "&". A second test checks that a long serial is
 * cut so a pipe name still fits the callers' buffer.
 */
#include "usbif/libusb_names.h"

#include <gtest/gtest.h>

#include <vector>

#include "usbif/device_path.h"
#include "usbif/usb_ids.h"
#include "usbif/usb_interface_library.h"

namespace qx::usb {
namespace {

// The expected class part, with its leading "#", in the lower case that LibusbDevicePath gives it.
constexpr char kLibusbClassPart[] = "#{5c1e0b27-94ad-4f63-b8d2-e07a31c96f45}";

// The instance part between the second and third "#", as the printer search and the sorter pairing
// read it.
std::string InstancePartOf(const std::string& path) {
  const size_t first = path.find('#');
  const size_t second = path.find('#', first + 1);
  const size_t third = path.find('#', second + 1);
  // When no third "#" follows the second, the result is empty and the comparison with the instance
  // fails.
  return third == std::string::npos ? std::string() : path.substr(second + 1, third - second - 1);
}

TEST(LibusbNamesTest, NamesADeviceAsTheRestOfTheCodeReadsIt) {
  // Each case pairs the inputs of one device with the exact hardware ID and device path expected
  // for it.
  const struct {
    uint16_t vendorId, productId, revision;
    std::string serial;
    uint8_t bus;
    std::vector<uint8_t> ports;
    uint8_t interfaceNumber;
    std::string hardwareId, path;
  } cases[] = {
      {0x7F3E,
       0x0101,
       0x0100,
       "5A1234",
       3,
       {1, 4},
       0,
       "USB\\VID_7F3E&PID_0101&REV_0100",
       std::string("\\\\?\\usb#vid_7f3e&pid_0101#5A1234&0") + kLibusbClassPart},
      // The second function of a composite device shares the serial up to the last "&".
      {0x7F3E,
       0x00AB,
       0x0002,
       "C23001",
       1,
       {2},
       1,
       "USB\\VID_7F3E&PID_00AB&REV_0002",
       std::string("\\\\?\\usb#vid_7f3e&pid_00ab#C23001&1") + kLibusbClassPart},
      // No serial: the port path, hub by hub.
      {0x0A0B,
       0xFFFF,
       0xABCD,
       "",
       2,
       {1, 3, 7},
       0,
       "USB\\VID_0A0B&PID_FFFF&REV_ABCD",
       std::string("\\\\?\\usb#vid_0a0b&pid_ffff#2-1.3.7&0") + kLibusbClassPart},
      {0x0001,
       0x0002,
       0x0000,
       "",
       1,
       {},
       2,
       "USB\\VID_0001&PID_0002&REV_0000",
       std::string("\\\\?\\usb#vid_0001&pid_0002#1&2") + kLibusbClassPart},
      // Characters that would end a part of the path, and unprintable ones, cannot split it.
      {0x7F3E,
       0x0101,
       0x0100,
       "A#B\\C{D}E F\x01",
       1,
       {1},
       0,
       "USB\\VID_7F3E&PID_0101&REV_0100",
       std::string("\\\\?\\usb#vid_7f3e&pid_0101#A_B_C_D_E_F_&0") + kLibusbClassPart},
      // A serial that itself holds "&" still gives itself back up to the last "&".
      {0x7F3E,
       0x0101,
       0x0100,
       "X&Y",
       1,
       {1},
       3,
       "USB\\VID_7F3E&PID_0101&REV_0100",
       std::string("\\\\?\\usb#vid_7f3e&pid_0101#X&Y&3") + kLibusbClassPart},
  };
  for (const auto& c : cases) {
    // An empty `ports` gives a null or dangling data() pointer, which LibusbPortPath never reads
    // when the count is 0.
    const std::string portPath = LibusbPortPath(c.bus, c.ports.data(), static_cast<int>(c.ports.size()));
    const std::string instance = LibusbInstance(c.serial, portPath, c.interfaceNumber);
    const std::string path = LibusbDevicePath(c.vendorId, c.productId, instance);
    const std::string hardwareId = LibusbHardwareId(c.vendorId, c.productId, c.revision);
    EXPECT_EQ(path, c.path) << c.serial;
    EXPECT_EQ(hardwareId, c.hardwareId) << c.serial;

    EXPECT_TRUE(IsPrinterInterfacePath(path)) << path;
    // A printer-class path must not also be taken as having the Qormant class.
    EXPECT_FALSE(HasInterfaceClassOf(path, kTakesQormantClass)) << path;
    // Splitting works only because "\" cannot occur in the instance, so the last "\" is the one
    // added before the pipe.
    auto split = SplitPipePath(path + "\\PIPE01");
    ASSERT_TRUE(split) << path;
    EXPECT_EQ(split->devicePath, path);
    EXPECT_EQ(split->pipe, "PIPE01");
    auto ids = ParseUsbIds(hardwareId);
    ASSERT_TRUE(ids) << hardwareId;
    EXPECT_EQ(ids->vendorId, c.vendorId);
    EXPECT_EQ(ids->productId, c.productId);
    const std::string part = InstancePartOf(path);
    EXPECT_EQ(part, instance) << path;
    // The "X&Y" case, with interface 3, shows that a serial's own "&" does not change the number
    // read after the last one.
    EXPECT_EQ(part.substr(part.rfind('&') + 1), std::to_string(c.interfaceNumber)) << path;
  }
}

TEST(LibusbNamesTest, ALongSerialStillLeavesRoomForAPipeInTheCallersBuffer) {
  // At 300 characters the serial is longer than kMaxSerial (126), so the instance should be 126
  // "S" followed by "&15".
  const std::string serial(300, 'S');
  const std::string path = LibusbDevicePath(0x7F3E, 0x0101, LibusbInstance(serial, "1-1", 15));
  // The comparison is strict, so a terminating NUL still fits after the pipe suffix.
  EXPECT_LT(path.size() + std::string("\\PIPE02").size(), kPathBufferSize) << path.size();
  const std::string part = InstancePartOf(path);
  EXPECT_EQ(part.substr(part.rfind('&')), "&15");
  // The first character that is not "S" being the last "&" proves the instance is only the cut
  // serial plus "&15".
  EXPECT_EQ(part.find_first_not_of('S'), part.rfind('&'));
}

}  // namespace
}  // namespace qx::usb
