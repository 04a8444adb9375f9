// A USB printer emulated below libusb: umockdev shows it in the emulated sysfs and answers the usbfs
// requests on its device node, and a simulated device function answers what the host sends it, as a
// printer would: the device-ID request, the serial's string descriptor and the two bulk pipes. The
// kernel's printer driver starts bound to the interface, so a claim must detach it first.
//
// The test program runs with umockdev's preload library (see usbif/CMakeLists.txt). The emulated
// machine is one for the whole program, since libusb keeps one context for the process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sim/device_function.h"

struct libusb_device_handle;

namespace qx::testing {

// The printer's interface claimed through a device node of its own, as another program that holds the
// printer has it; given back when destroyed.
class OtherProgramClaim {
 public:
  OtherProgramClaim(int address, uint8_t printerInterface);
  ~OtherProgramClaim();
  OtherProgramClaim(const OtherProgramClaim&) = delete;
  OtherProgramClaim& operator=(const OtherProgramClaim&) = delete;
  bool held() const { return handle_ != nullptr; }

 private:
  libusb_device_handle* handle_ = nullptr;
  const uint8_t interface_;
};

class EmulatedUsbPrinter {
 public:
  // False when the program runs without the preload library: nothing can be emulated.
  static bool Available();

  // Plugs the device in: it shows in libusb's list once this returns (or the test has failed).
  // An empty serial: the device has no serial-number string. `printerInterface` 1: the printer is
  // the second interface of a composite device (0 or 1).
  EmulatedUsbPrinter(std::shared_ptr<sim::DeviceFunction> function, uint16_t vendorId, uint16_t productId,
                     std::string serial, uint8_t printerInterface = 0);
  // Unplugs it, if still there.
  ~EmulatedUsbPrinter();
  EmulatedUsbPrinter(const EmulatedUsbPrinter&) = delete;
  EmulatedUsbPrinter& operator=(const EmulatedUsbPrinter&) = delete;

  // "1-<port>", the port the device is plugged into below the root hub of bus 1.
  std::string portPath() const;
  // Pulls the device out: its pending and later requests fail as the kernel fails them.
  void Unplug();
  // Claims the printer's interface as another program would.
  std::unique_ptr<OtherProgramClaim> ClaimAsAnotherProgram() const;
  // Whether the kernel's printer driver holds the interface now, and how often it was detached.
  bool kernelDriverBound() const;
  int kernelDriverDetaches() const;

  class Device;

 private:
  std::shared_ptr<Device> device_;
};

}  // namespace qx::testing
