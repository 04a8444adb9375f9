// Qorbel's exports: Qorvane's pipe names, restricted to the vendor and product ids it was given. It
// serves the printers of both drivers.
#include "qorbel.h"

#include "usb_interface_library.h"
#include "vendor_product_list.h"

namespace {

qx::usb::VendorProductList& Filter() {
  static qx::usb::VendorProductList filter;
  return filter;
}

const qx::usb::UsbInterfaceLibrary& UsbLibrary() {
  static const qx::usb::UsbInterfaceLibrary library(qx::usb::kPipes01And02, &Filter(),
                                                     qx::usb::kTakesPrinterClass | qx::usb::kTakesQormantClass);
  return library;
}

}  // namespace

QX_API int32_t QX_CALL SetVenderProductID(const uint32_t* list, int32_t count) {
  return Filter().Set(list, count) ? 1 : 0;
}

QX_API QXHANDLE QX_CALL UsbOpenCont(int32_t index) { return UsbLibrary().OpenCont(index); }

#include "usb_exports.inc"
