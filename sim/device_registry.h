// The simulator's devices, in enumeration order (the order they were added). Thread-safe.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "virtual_device.h"

namespace qx::sim {

class DeviceRegistry {
 public:
  // Adds a device after the others. Null when it has no function, an empty serial, or the
  // serial of a present device.
  std::shared_ptr<VirtualDevice> Add(DeviceSpec spec);
  // Removes the device with this serial: it leaves the enumeration, opens of its paths answer
  // kNoDevice and its open connections fail their next request. False when there is none.
  bool Remove(const std::string& serial);
  std::shared_ptr<VirtualDevice> Find(const std::string& serial) const;
  // The present function with this device path (compared without case, as device paths are).
  std::shared_ptr<DeviceFunction> FindFunction(const std::string& devicePath) const;
  // Every function of every present device, devices in order, functions in order.
  std::vector<std::shared_ptr<DeviceFunction>> Enumerate() const;
  size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<VirtualDevice>> devices_;
};

}  // namespace qx::sim
