// Qorvist's exports: every printer interface of both drivers, pipes "PIPE00" (out) and "PIPE01" (in).
#include "usbif/qorvist.h"

#include "platform/cancel_deferral.h"
#include "platform/never_destroyed.h"
#include "usbif/usb_interface_library.h"

namespace {

const qx::usb::UsbInterfaceLibrary& UsbLibrary() {
  static qx::plat::NeverDestroyed<const qx::usb::UsbInterfaceLibrary> library(
      qx::usb::kPipes00And01, nullptr, qx::usb::kTakesPrinterClass | qx::usb::kTakesQormantClass);
  return library.get();
}

}  // namespace

QX_API QXHANDLE QX_CALL UsbOpenCont(int32_t index) {
  const qx::plat::CancelDeferral deferral;
  return UsbLibrary().OpenCont(index);
}

#include "usbif/usb_exports.inc"
