/*
 * Builds a device's functions from its spec. Each function gets an identity whose hardware id and
 * device path are derived from its vendor and product ids, the device's serial and the function's
 * index in the spec, plus a family that falls back to an EchoFamily. The device's fault, clear and
 * removal calls are passed on to each of its functions in turn.
 */
#include "sim/virtual_device.h"

#include <cstdio>

#include "sim/echo_family.h"

namespace qx::sim {

// Forty characters are enough, because %04X of a uint16_t prints four digits at most; for example,
// 0x7F3E, 0x0101 and 0x0100 give "USB\VID_7F3E&PID_0101&REV_0100", which is 30 characters.
std::string MakeHardwareId(uint16_t vendorId, uint16_t productId, uint16_t revision) {
  char text[40];
  std::snprintf(text, sizeof text, "USB\\VID_%04X&PID_%04X&REV_%04X", vendorId, productId, revision);
  return text;
}

std::string MakeDevicePath(uint16_t vendorId, uint16_t productId, const std::string& instance,
                           DeviceDriver driver) {
  // The ids are printed in lower-case hex here, unlike the hardware id; "vid_7f3e&pid_0101" is 17
  // characters plus the terminator, well within the 24.
  char ids[24];
  std::snprintf(ids, sizeof ids, "vid_%04x&pid_%04x", vendorId, productId);
  // Only DeviceDriver::kQormant selects the Qormant interface class; every other driver value gets
  // the printers' class.
  return std::string("\\\\?\\usb#") + ids + "#" + instance + "#" +
         (driver == DeviceDriver::kQormant ? kQormantInterfaceClassGuid : kInterfaceClassGuid);
}

VirtualDevice::VirtualDevice(DeviceSpec spec) : serial_(std::move(spec.serial)) {
  for (size_t i = 0; i < spec.functions.size(); ++i) {
    FunctionSpec& f = spec.functions[i];
    FunctionIdentity identity;
    identity.vendorId = f.vendorId;
    identity.productId = f.productId;
    identity.serial = serial_;
    identity.hardwareId = f.hardwareId.empty() ? MakeHardwareId(f.vendorId, f.productId, f.revision)
                                               : f.hardwareId;
    // The instance is the serial, "&" and the function's index in spec order, so function 0 of
    // "5A1234" is "5A1234&0". A device built again from the same spec therefore gets the same
    // paths.
    identity.devicePath = MakeDevicePath(f.vendorId, f.productId, serial_ + "&" + std::to_string(i), spec.driver);
    identity.deviceId = f.deviceId;
    std::shared_ptr<Family> family = f.family ? f.family : std::make_shared<EchoFamily>();
    functions_.push_back(
        std::make_shared<DeviceFunction>(std::move(identity), std::move(f.endpoints), std::move(family)));
    // The device-ID answer mode is set after construction, on the function just added.
    functions_.back()->SetDeviceIdAnswer(f.deviceIdAnswer);
  }
}

std::shared_ptr<DeviceFunction> VirtualDevice::function(size_t index) const {
  return index < functions_.size() ? functions_[index] : nullptr;
}

void VirtualDevice::InjectFault(const Fault& fault) {
  for (const auto& f : functions_) f->InjectFault(fault);
}

void VirtualDevice::ClearFaults() {
  for (const auto& f : functions_) f->ClearFaults();
}

void VirtualDevice::MarkRemoved() {
  for (const auto& f : functions_) f->MarkRemoved();
}

}  // namespace qx::sim
