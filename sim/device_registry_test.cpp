// Devices and their enumeration order, names and lookups, without the transport.
#include "sim/device_registry.h"

#include <gtest/gtest.h>

namespace qx::sim {
namespace {

// Builds a spec with one default-constructed function whose only field set here is productId.
DeviceSpec OneFunction(const std::string& serial, uint16_t productId) {
  DeviceSpec spec{serial, {}};
  spec.functions.emplace_back();
  spec.functions[0].productId = productId;
  return spec;
}

TEST(DeviceNames, HardwareIdsAndPathsHaveTheDriversShape) {
  EXPECT_EQ(MakeHardwareId(0x7F3E, 0x0101, 0x0100), "USB\\VID_7F3E&PID_0101&REV_0100");
  EXPECT_EQ(MakeHardwareId(0x2C51, 0xABCD, 0x0002), "USB\\VID_2C51&PID_ABCD&REV_0002");
  EXPECT_EQ(MakeDevicePath(0x2C51, 0xABCD, "9Z&3"),
            "\\\\?\\usb#vid_2c51&pid_abcd#9Z&3#{5c1e0b27-94ad-4f63-b8d2-e07a31c96f45}");
}

// A hardwareId given in the spec is used as given, without being rebuilt or recased; function(1)
// of a one-function device is null.
TEST(DeviceNames, AGivenHardwareIdIsKept) {
  DeviceSpec spec = OneFunction("5A1234", 0x0101);
  spec.functions[0].hardwareId = "usb\\vid_7f3e&pid_0101";
  VirtualDevice device(std::move(spec));
  EXPECT_EQ(device.function(0)->hardwareId(), "usb\\vid_7f3e&pid_0101");
  EXPECT_EQ(device.function(1), nullptr);
}

TEST(DeviceRegistryTest, AddRefusesWhatCannotBeADevice) {
  DeviceRegistry registry;
  ASSERT_NE(registry.Add(OneFunction("5A1234", 1)), nullptr);
  EXPECT_EQ(registry.Add(OneFunction("5A1234", 2)), nullptr);  // serial already present
  EXPECT_EQ(registry.Add(OneFunction("", 2)), nullptr);
  // A spec with no functions is refused even when its serial is fresh.
  EXPECT_EQ(registry.Add(DeviceSpec{"6B0001", {}}), nullptr);
  // Only the first Add counted; the three refusals left no trace.
  EXPECT_EQ(registry.size(), 1u);
  ASSERT_TRUE(registry.Remove("5A1234"));
  EXPECT_NE(registry.Add(OneFunction("5A1234", 2)), nullptr);  // free again once removed
}

// Devices enumerate in the order they were added (C3, A1, B2), not sorted by serial, and the
// composite A1's two functions follow each other with instance suffixes &0 and &1.
TEST(DeviceRegistryTest, EnumerationFollowsDevicesThenFunctions) {
  DeviceRegistry registry;
  registry.Add(OneFunction("C3", 3));
  DeviceSpec composite{"A1", {}};
  composite.functions.resize(2);
  composite.functions[0].productId = 0x0131;
  composite.functions[1].productId = 0x03E8;
  registry.Add(std::move(composite));
  registry.Add(OneFunction("B2", 2));
  std::vector<std::string> paths;
  for (const auto& f : registry.Enumerate()) paths.push_back(f->devicePath());
  ASSERT_EQ(paths.size(), 4u);
  EXPECT_NE(paths[0].find("pid_0003#C3&0#"), std::string::npos);
  EXPECT_NE(paths[1].find("pid_0131#A1&0#"), std::string::npos);
  EXPECT_NE(paths[2].find("pid_03e8#A1&1#"), std::string::npos);
  EXPECT_NE(paths[3].find("pid_0002#B2&0#"), std::string::npos);

  // Removing the middle device closes the gap: B2 moves from index 3 to index 1.
  registry.Remove("A1");
  paths.clear();
  for (const auto& f : registry.Enumerate()) paths.push_back(f->devicePath());
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_NE(paths[1].find("#B2&0#"), std::string::npos);
}

TEST(DeviceRegistryTest, FindsFunctionsByPathWithoutCase) {
  DeviceRegistry registry;
  auto device = registry.Add(OneFunction("5a1234", 0x0101));
  const std::string path = device->function(0)->devicePath();
  std::string upper = path;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(registry.FindFunction(path), device->function(0));
  EXPECT_EQ(registry.FindFunction(upper), device->function(0));
  // Dropping one character fails to match because the comparison needs equal lengths.
  EXPECT_EQ(registry.FindFunction(path.substr(0, path.size() - 1)), nullptr);
  EXPECT_EQ(registry.Find("5a1234"), device);
  EXPECT_EQ(registry.Find("5A1234"), nullptr);  // serials are the device's own text
  registry.Remove("5a1234");
  // A removed device's functions drop out of path lookup at once.
  EXPECT_EQ(registry.FindFunction(path), nullptr);
}

}  // namespace
}  // namespace qx::sim
