// The simulator's devices, in enumeration order (the order they were added). Thread-safe.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/virtual_device.h"

namespace qx::sim {

class DeviceRegistry {
 public:
  // Adds a device after the others. Null when it has no function, an empty serial, or the
  // serial of a present or an unplugged device.
  std::shared_ptr<VirtualDevice> Add(DeviceSpec spec);
  // Removes the device with this serial: it leaves the enumeration, opens of its paths answer
  // kNoDevice and its open connections fail their next request. False when there is none.
  bool Remove(const std::string& serial);
  // Removes the device as Remove does, but keeps what it is (its families and their state) to be
  // plugged back. False when there is no such present device.
  bool Unplug(const std::string& serial);
  // The unplugged device back after the others, with fresh connections and the families it had.
  // Null when no device of this serial is unplugged.
  std::shared_ptr<VirtualDevice> Plug(const std::string& serial);
  std::shared_ptr<VirtualDevice> Find(const std::string& serial) const;
  // The present function with this device path (compared without case, as device paths are).
  std::shared_ptr<DeviceFunction> FindFunction(const std::string& devicePath) const;
  // Every function of every present device, devices in order, functions in order.
  std::vector<std::shared_ptr<DeviceFunction>> Enumerate() const;
  size_t size() const;

 private:
  struct Present {
    std::shared_ptr<VirtualDevice> device;
    DeviceSpec spec;  // what it was made of, to plug it back after an unplug
  };
  // Takes the present device with this serial out of the list; null when there is none.
  std::optional<Present> Take(const std::string& serial);

  mutable std::mutex mutex_;
  std::vector<Present> devices_;
  std::vector<DeviceSpec> unplugged_;
};

}  // namespace qx::sim
