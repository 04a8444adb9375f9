// Qorbel's filter: the (vendor, product) pairs it was last given.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "usbif/device_filter.h"

namespace qx::usb {

class VendorProductList : public DeviceFilter {
 public:
  // Each value is vendor id << 16 | product id. False for a null or empty list, which changes nothing.
  bool Set(const uint32_t* list, int32_t count);
  // Every device until a list is set; afterwards those whose hardware-ID ids are listed.
  bool Admits(const DeviceInterface& device) const override;
  // Admits nothing more and gives its memory back: the library is unloading under threads still ending.
  void AdmitNoMore();
  // For its library to hold across every fork.
  std::mutex& lock() const { return mutex_; }

 private:
  mutable std::mutex mutex_;
  std::optional<std::vector<uint32_t>> pairs_;
};

}  // namespace qx::usb
