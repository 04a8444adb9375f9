// Qormant's exports: pipes "PIPE00" (out) and "PIPE01" (in), restricted to the vendor and products it
// was given, over the devices of its own driver only.
#include "usbif/qormant.h"

#include "platform/cancel_deferral.h"
#include "platform/fork_hooks.h"
#include "platform/never_destroyed.h"
#include "usbif/usb_interface_library.h"
#include "usbif/vendor_product_choice.h"

namespace {

qx::usb::VendorProductChoice& Filter() {
  static qx::plat::NeverDestroyed<qx::usb::VendorProductChoice> filter;
  return filter.get();
}

// The filter and the library stay for threads still ending in the process's exit; only the filter's
// list goes with the library, so that an unloaded library leaves no block behind.
struct FilterRelease {
  ~FilterRelease() { Filter().AdmitNoMore(); }
} g_filterRelease;

// Every search of the process's threads reads the filter: a child forked meanwhile must not find it held.
const qx::plat::ForkHeldLock g_filterForkLock(Filter().lock());

const qx::usb::UsbInterfaceLibrary& UsbLibrary() {
  static qx::plat::NeverDestroyed<const qx::usb::UsbInterfaceLibrary> library(
      qx::usb::kPipes00And01, &Filter(), qx::usb::kTakesQormantClass);
  return library.get();
}

}  // namespace

QX_API int32_t QX_CALL SetVenderID(uint16_t vendorId) {
  const qx::plat::CancelDeferral deferral;
  return Filter().SetVendor(vendorId) ? 1 : 0;
}

QX_API int32_t QX_CALL SetProductID(const uint16_t* productIds, int32_t count) {
  const qx::plat::CancelDeferral deferral;
  return Filter().SetProducts(productIds, count) ? 1 : 0;
}

QX_API QXHANDLE QX_CALL UsbOpenCont(int32_t index, int32_t /*reserved*/) {
  const qx::plat::CancelDeferral deferral;
  return UsbLibrary().OpenCont(index);
}

#include "usbif/usb_exports.inc"
