// Qorbel's exports: Qorvane's pipe names, restricted to the vendor and product ids it was given. It
// serves the printers of both drivers.
#include "usbif/qorbel.h"

#include "platform/cancel_deferral.h"
#include "platform/fork_hooks.h"
#include "platform/never_destroyed.h"
#include "usbif/usb_interface_library.h"
#include "usbif/vendor_product_list.h"

namespace {

qx::usb::VendorProductList& Filter() {
  static qx::plat::NeverDestroyed<qx::usb::VendorProductList> filter;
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
      qx::usb::kPipes01And02, &Filter(), qx::usb::kTakesPrinterClass | qx::usb::kTakesQormantClass);
  return library.get();
}

}  // namespace

QX_API int32_t QX_CALL SetVenderProductID(const uint32_t* list, int32_t count) {
  const qx::plat::CancelDeferral deferral;
  return Filter().Set(list, count) ? 1 : 0;
}

QX_API QXHANDLE QX_CALL UsbOpenCont(int32_t index) {
  const qx::plat::CancelDeferral deferral;
  return UsbLibrary().OpenCont(index);
}

#include "usbif/usb_exports.inc"
