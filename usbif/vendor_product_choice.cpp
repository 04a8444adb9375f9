/*
 * Holds an optional vendor and an optional product list under one mutex. The setters replace them
 * whole, and Admits reads both under the same lock, so each device is judged against one
 * consistent choice.
 */
#include "usbif/vendor_product_choice.h"

#include <algorithm>

#include "usbif/usb_ids.h"

namespace qx::usb {

bool VendorProductChoice::SetVendor(uint16_t vendorId) {
  if (vendorId == 0) {
    return false;
  }
  std::lock_guard lock(mutex_);
  vendor_ = vendorId;
  return true;
}

bool VendorProductChoice::SetProducts(const uint16_t* productIds, int32_t count) {
  if (productIds == nullptr || count <= 0) {
    return false;
  }
  std::vector<uint16_t> products(productIds, productIds + count);
  std::lock_guard lock(mutex_);
  products_ = std::move(products);
  return true;
}

bool VendorProductChoice::Admits(const DeviceInterface& device) const {
  std::lock_guard lock(mutex_);
  if (!vendor_ && !products_) {
    return true;
  }
  auto ids = ParseUsbIds(device.hardwareId);
  // Once either part is chosen, an unreadable hardware ID is refused. With vendor 7F3E and
  // products {0101}, "USB\VID_7F3E&PID_0102" passes the vendor test and fails the product test.
  if (!ids || (vendor_ && ids->vendorId != *vendor_)) {
    return false;
  }
  return !products_ || std::find(products_->begin(), products_->end(), ids->productId) != products_->end();
}

void VendorProductChoice::AdmitNoMore() {
  std::lock_guard lock(mutex_);
  // An engaged empty list matches no product, so from now on every device is refused.
  products_.emplace();
}

}  // namespace qx::usb
