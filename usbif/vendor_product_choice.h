// Qormant's filter: one vendor and that vendor's products.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "usbif/device_filter.h"

namespace qx::usb {

class VendorProductChoice : public DeviceFilter {
 public:
  // False for vendor 0, which changes nothing.
  bool SetVendor(uint16_t vendorId);
  // False for a null or empty list, which changes nothing.
  bool SetProducts(const uint16_t* productIds, int32_t count);
  // A device of the chosen vendor (any until one is chosen) and of a chosen product (any of the
  // vendor's until some are chosen).
  bool Admits(const DeviceInterface& device) const override;
  // Admits nothing more and gives its memory back: the library is unloading under threads still ending.
  void AdmitNoMore();
  // For its library to hold across every fork.
  std::mutex& lock() const { return mutex_; }

 private:
  mutable std::mutex mutex_;
  std::optional<uint16_t> vendor_;
  std::optional<std::vector<uint16_t>> products_;
};

}  // namespace qx::usb
