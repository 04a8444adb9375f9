#include "usbif/libusb_backend.h"

#include <libusb.h>

#include <functional>

#include "usbif/ignore_case.h"
#include "usbif/libusb_channel.h"
#include "usbif/libusb_context.h"
#include "usbif/libusb_names.h"

namespace qx::usb {

namespace {

// Hub ports from the root down; USB allows seven tiers.
constexpr int kMaxPortDepth = 7;

struct PrinterInterface {
  DeviceInterface names;
  libusb_device* device;
  PrinterEndpoints endpoints;
};

std::string ReadSerial(libusb_device* device, const libusb_device_descriptor& descriptor) {
  if (descriptor.iSerialNumber == 0) {
    return {};
  }
  libusb_device_handle* handle = nullptr;
  if (OpenDevice(device, &handle) != LIBUSB_SUCCESS) {
    return {};  // no access: the port path names the device instead
  }
  unsigned char text[256];
  const int n = libusb_get_string_descriptor_ascii(handle, descriptor.iSerialNumber, text, sizeof text);
  CloseDevice(handle);
  return n > 0 ? std::string(reinterpret_cast<char*>(text), static_cast<size_t>(n)) : std::string();
}

PrinterEndpoints BulkEndpointsOf(const libusb_interface_descriptor& setting) {
  PrinterEndpoints found;
  found.interfaceNumber = setting.bInterfaceNumber;
  found.alternateSetting = setting.bAlternateSetting;
  for (int i = 0; i < setting.bNumEndpoints; ++i) {
    const libusb_endpoint_descriptor& e = setting.endpoint[i];
    if ((e.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK) {
      continue;
    }
    uint8_t& slot = (e.bEndpointAddress & LIBUSB_ENDPOINT_IN) != 0 ? found.bulkIn : found.bulkOut;
    if (slot == 0) {
      slot = e.bEndpointAddress;
    }
  }
  return found;
}

// Calls `visit` for each printer-class interface of the present devices, in libusb's order, while the
// device list is held; `visit` returns false to stop.
void ForEachPrinterInterface(const std::function<bool(const PrinterInterface&)>& visit) {
  libusb_context* context = LibusbContext();
  libusb_device** list = nullptr;
  if (context == nullptr) {
    return;
  }
  const ssize_t count = libusb_get_device_list(context, &list);
  bool going = true;
  for (ssize_t d = 0; going && d < count; ++d) {
    libusb_device* device = list[d];
    libusb_device_descriptor descriptor;
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS ||
        libusb_get_active_config_descriptor(device, &config) != LIBUSB_SUCCESS) {
      continue;
    }
    std::string serial;
    bool serialRead = false;
    for (int i = 0; going && i < config->bNumInterfaces; ++i) {
      const libusb_interface& interface = config->interface[i];
      // The first alternate setting is the one a printer speaks its class's protocol on.
      if (interface.num_altsetting < 1 || interface.altsetting[0].bInterfaceClass != kUsbPrinterClass) {
        continue;
      }
      if (!serialRead) {
        serial = ReadSerial(device, descriptor);
        serialRead = true;
      }
      uint8_t ports[kMaxPortDepth];
      const int depth = libusb_get_port_numbers(device, ports, kMaxPortDepth);
      const std::string portPath = LibusbPortPath(libusb_get_bus_number(device), ports, depth > 0 ? depth : 0);
      PrinterInterface found{{}, device, BulkEndpointsOf(interface.altsetting[0])};
      found.names.hardwareId = LibusbHardwareId(descriptor.idVendor, descriptor.idProduct, descriptor.bcdDevice);
      found.names.devicePath = LibusbDevicePath(descriptor.idVendor, descriptor.idProduct,
                                                LibusbInstance(serial, portPath, found.endpoints.interfaceNumber));
      going = visit(found);
    }
    libusb_free_config_descriptor(config);
  }
  if (count >= 0) {
    libusb_free_device_list(list, 1);
  }
}

}  // namespace

std::vector<DeviceInterface> LibusbBackend::Enumerate() {
  std::vector<DeviceInterface> found;
  // The device ID is not read here: that takes the interface, which another process may be using.
  ForEachPrinterInterface([&](const PrinterInterface& printer) {
    found.push_back(printer.names);
    return true;
  });
  return found;
}

OpenedHandle LibusbBackend::Open(const std::string& devicePath, Endpoint endpoint) {
  OpenedHandle opened;  // not found, unless a present interface has the path
  std::shared_ptr<LibusbChannel> channel;
  ForEachPrinterInterface([&](const PrinterInterface& printer) {
    if (!EqualsIgnoringCase(printer.names.devicePath, devicePath)) {
      return true;
    }
    channel = LibusbChannel::Open(printer.device, printer.names.devicePath, printer.endpoints, endpoint,
                                  &opened.error);
    return false;
  });
  if (channel) {
    opened.handle = plat::RegisterHandle(std::move(channel));
  }
  return opened;
}

}  // namespace qx::usb
