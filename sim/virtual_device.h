// A virtual USB device: a serial number and one function (a printer) or several (a printer and a
// sorter of one composite device). Function i of a device with serial S has the instance id "S&i", so
// the functions of one device share their instance id up to its last "&".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/device_function.h"
#include "sim/family.h"
#include "sim/wire_protocol.h"

namespace qx::sim {

// The device-interface class of the printers' driver.
inline constexpr const char* kInterfaceClassGuid = "{5c1e0b27-94ad-4f63-b8d2-e07a31c96f45}";
// That of the driver the adjustment tool's Qormant comes with. A real device is installed with one
// driver, so it is seen through the interface libraries of that driver only.
inline constexpr const char* kQormantInterfaceClassGuid = "{8d3f61a4-2b7c-4e95-a0d6-93c4e1b25f07}";

enum class DeviceDriver { kPrinter, kQormant };
inline constexpr uint16_t kDefaultVendorId = 0x7F3E;

struct FunctionSpec {
  uint16_t vendorId = kDefaultVendorId;
  uint16_t productId = 0x0101;
  uint16_t revision = 0x0100;
  std::string deviceId;   // answered to the device-ID request (may be empty)
  DeviceIdAnswer deviceIdAnswer;  // how: whole unless set
  std::shared_ptr<Family> family;  // null: an EchoFamily
  std::vector<uint8_t> endpoints = {wire::kControl, wire::kBulkOut, wire::kBulkIn};
  std::string hardwareId;  // empty: "USB\VID_%04X&PID_%04X&REV_%04X" of the ids above
};

struct DeviceSpec {
  std::string serial;                 // e.g. "5A1234"
  std::vector<FunctionSpec> functions;  // at least one
  DeviceDriver driver = DeviceDriver::kPrinter;
};

// "USB\VID_7F3E&PID_0101&REV_0100"
std::string MakeHardwareId(uint16_t vendorId, uint16_t productId, uint16_t revision);
// "\\?\usb#vid_7f3e&pid_0101#5A1234&0#{5c1e0b27-94ad-4f63-b8d2-e07a31c96f45}"; the class is the driver's.
std::string MakeDevicePath(uint16_t vendorId, uint16_t productId, const std::string& instance,
                           DeviceDriver driver = DeviceDriver::kPrinter);

class VirtualDevice {
 public:
  explicit VirtualDevice(DeviceSpec spec);
  const std::string& serial() const { return serial_; }
  // Function `index`, in the order given; null past the end.
  std::shared_ptr<DeviceFunction> function(size_t index = 0) const;
  const std::vector<std::shared_ptr<DeviceFunction>>& functions() const { return functions_; }
  // Faults for every function at once.
  void InjectFault(const Fault& fault);
  void ClearFaults();
  void MarkRemoved();

 private:
  std::string serial_;
  std::vector<std::shared_ptr<DeviceFunction>> functions_;
};

}  // namespace qx::sim
