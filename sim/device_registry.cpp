#include "device_registry.h"

#include <algorithm>
#include <cctype>

namespace qx::sim {

namespace {
bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

std::shared_ptr<VirtualDevice> DeviceRegistry::Add(DeviceSpec spec) {
  if (spec.serial.empty() || spec.functions.empty()) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& d : devices_) {
    if (d->serial() == spec.serial) return nullptr;
  }
  auto device = std::make_shared<VirtualDevice>(std::move(spec));
  devices_.push_back(device);
  return device;
}

bool DeviceRegistry::Remove(const std::string& serial) {
  std::shared_ptr<VirtualDevice> gone;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(devices_.begin(), devices_.end(),
                           [&](const auto& d) { return d->serial() == serial; });
    if (it == devices_.end()) return false;
    gone = *it;
    devices_.erase(it);
  }
  gone->MarkRemoved();
  return true;
}

std::shared_ptr<VirtualDevice> DeviceRegistry::Find(const std::string& serial) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& d : devices_) {
    if (d->serial() == serial) return d;
  }
  return nullptr;
}

std::shared_ptr<DeviceFunction> DeviceRegistry::FindFunction(const std::string& devicePath) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& d : devices_) {
    for (const auto& f : d->functions()) {
      if (SameTextIgnoringCase(f->devicePath(), devicePath)) return f;
    }
  }
  return nullptr;
}

std::vector<std::shared_ptr<DeviceFunction>> DeviceRegistry::Enumerate() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::shared_ptr<DeviceFunction>> all;
  for (const auto& d : devices_) all.insert(all.end(), d->functions().begin(), d->functions().end());
  return all;
}

size_t DeviceRegistry::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return devices_.size();
}

}  // namespace qx::sim
