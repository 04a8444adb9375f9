// Qorvane's exports: every interface of the printers' class, pipes "PIPE01" (out) and "PIPE02" (in).
#include "qorvane.h"

#include "platform/cancel_deferral.h"
#include "platform/never_destroyed.h"
#include "usbif/usb_interface_library.h"

namespace {

const qx::usb::UsbInterfaceLibrary& UsbLibrary() {
  static qx::plat::NeverDestroyed<const qx::usb::UsbInterfaceLibrary> library(
      qx::usb::kPipes01And02, nullptr, qx::usb::kTakesPrinterClass);
  return library.get();
}

}  // namespace

QX_API QXHANDLE QX_CALL UsbOpenCont(int32_t index) {
  const qx::plat::CancelDeferral deferral;
  return UsbLibrary().OpenCont(index);
}

#include "usbif/usb_exports.inc"
