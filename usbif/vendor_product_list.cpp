/*
 * Holds the admitted pairs under a mutex. Set replaces the whole list, and Admits packs a device's
 * ids and searches for them.
 */
#include "usbif/vendor_product_list.h"

#include <algorithm>

#include "usbif/usb_ids.h"

namespace qx::usb {

bool VendorProductList::Set(const uint32_t* list, int32_t count) {
  if (list == nullptr || count <= 0) {
    return false;
  }
  std::vector<uint32_t> pairs(list, list + count);
  std::lock_guard lock(mutex_);
  pairs_ = std::move(pairs);
  return true;
}

bool VendorProductList::Admits(const DeviceInterface& device) const {
  std::lock_guard lock(mutex_);
  if (!pairs_) {
    return true;
  }
  auto ids = ParseUsbIds(device.hardwareId);
  if (!ids) {
    return false;
  }
  // Packed as Set's list is: vendor 0x7F3E and product 0x0101 give 0x7F3E0101.
  const uint32_t pair = static_cast<uint32_t>(ids->vendorId) << 16 | ids->productId;
  return std::find(pairs_->begin(), pairs_->end(), pair) != pairs_->end();
}

void VendorProductList::AdmitNoMore() {
  std::lock_guard lock(mutex_);
  // An engaged empty list refuses every device, unlike no list, which admits all.
  pairs_.emplace();
}

}  // namespace qx::usb
