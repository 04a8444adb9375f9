/*
 * Keeps the present devices in a vector, in the order they were added or plugged back, and the
 * specs of unplugged devices, all under one mutex. Add and Plug copy the spec before moving it
 * into the new VirtualDevice, so each present entry keeps what it was made of. Unplug moves that
 * copy into unplugged_, and Plug later builds a fresh device from it. A serial is unique across
 * both lists together, which is why Plug needs no duplicate check. Lookups by serial match
 * exactly, while lookups by device path ignore case.
 */
#include "sim/device_registry.h"

#include <algorithm>
#include <cctype>

namespace qx::sim {

namespace {
// Equal only when the lengths match, so a prefix never matches. Each byte is cast to unsigned char
// before tolower, which keeps negative chars inside its defined range.
bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

std::shared_ptr<VirtualDevice> DeviceRegistry::Add(DeviceSpec spec) {
  // Checked before locking because it reads only the argument.
  if (spec.serial.empty() || spec.functions.empty()) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& d : devices_) {
    if (d.device->serial() == spec.serial) return nullptr;
  }
  // An unplugged serial stays reserved, so a later Plug of it cannot collide with a present
  // device.
  for (const DeviceSpec& u : unplugged_) {
    if (u.serial == spec.serial) return nullptr;
  }
  // The copy is taken before spec is moved into the device; it is what a later Unplug keeps.
  DeviceSpec kept = spec;
  auto device = std::make_shared<VirtualDevice>(std::move(spec));
  devices_.push_back({device, std::move(kept)});
  return device;
}

// The caller must hold mutex_; Remove and Unplug lock it before calling.
std::optional<DeviceRegistry::Present> DeviceRegistry::Take(const std::string& serial) {
  auto it = std::find_if(devices_.begin(), devices_.end(), [&](const auto& d) { return d.device->serial() == serial; });
  if (it == devices_.end()) return std::nullopt;
  Present gone = std::move(*it);
  devices_.erase(it);
  return gone;
}

bool DeviceRegistry::Remove(const std::string& serial) {
  std::optional<Present> gone;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    gone = Take(serial);
  }
  if (!gone) return false;
  // Marked after the lock is released; the device object lives on through gone's shared_ptr even
  // though the registry no longer lists it.
  gone->device->MarkRemoved();
  return true;
}

bool DeviceRegistry::Unplug(const std::string& serial) {
  std::optional<Present> gone;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    gone = Take(serial);
    // Pushed under the same lock as the removal, so there is no moment when the serial is in
    // neither list and an Add could claim it.
    if (gone) unplugged_.push_back(gone->spec);
  }
  if (!gone) return false;
  gone->device->MarkRemoved();
  return true;
}

std::shared_ptr<VirtualDevice> DeviceRegistry::Plug(const std::string& serial) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = std::find_if(unplugged_.begin(), unplugged_.end(), [&](const auto& u) { return u.serial == serial; });
  if (it == unplugged_.end()) return nullptr;
  DeviceSpec spec = std::move(*it);
  unplugged_.erase(it);
  DeviceSpec kept = spec;
  auto device = std::make_shared<VirtualDevice>(std::move(spec));
  // Appended at the end, so a plugged-back device enumerates after every device present at that
  // time, not at its old place.
  devices_.push_back({device, std::move(kept)});
  return device;
}

std::shared_ptr<VirtualDevice> DeviceRegistry::Find(const std::string& serial) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& d : devices_) {
    if (d.device->serial() == serial) return d.device;
  }
  return nullptr;
}

std::shared_ptr<DeviceFunction> DeviceRegistry::FindFunction(const std::string& devicePath) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& d : devices_) {
    for (const auto& f : d.device->functions()) {
      // The first match in device order wins.
      if (SameTextIgnoringCase(f->devicePath(), devicePath)) return f;
    }
  }
  return nullptr;
}

std::vector<std::shared_ptr<DeviceFunction>> DeviceRegistry::Enumerate() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::shared_ptr<DeviceFunction>> all;
  for (const auto& d : devices_) all.insert(all.end(), d.device->functions().begin(), d.device->functions().end());
  return all;
}

size_t DeviceRegistry::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Counts present devices only; unplugged ones are not included.
  return devices_.size();
}

}  // namespace qx::sim
