// A handle's object for one endpoint of a printer interface reached through libusb. The handles on one
// interface share its claim, so a control channel and two bulk pipes can be open at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/handle.h"
#include "platform/last_error.h"
#include "usbif/device_interface.h"

struct libusb_device;
struct libusb_device_handle;

namespace qx::usb {

// The interface's bulk endpoint addresses (0: the interface has none of that direction).
struct PrinterEndpoints {
  uint8_t interfaceNumber = 0;
  uint8_t alternateSetting = 0;
  uint8_t bulkOut = 0;
  uint8_t bulkIn = 0;
};

class ClaimedInterface;

class LibusbChannel : public plat::HandleObject {
 public:
  // Null when the device cannot be opened, its interface cannot be claimed, or it has no pipe for
  // `endpoint`; `why` then says which: Busy when another program has claimed the interface, NotFound
  // for a device gone or without that pipe, Failed otherwise. `devicePath` names the interface among
  // the claims of the process.
  static std::shared_ptr<LibusbChannel> Open(libusb_device* device, const std::string& devicePath,
                                             const PrinterEndpoints& endpoints, Endpoint endpoint,
                                             plat::LastError* why);

  // The last channel on an interface releases it.
  ~LibusbChannel() override;

  bool Read(void* buffer, uint32_t size, uint32_t* got) override;
  bool Write(const void* data, uint32_t size, uint32_t* written) override;
  // The device-ID read only (the printer class's GET_DEVICE_ID request, its answer as the printer
  // sends it: a two-byte length, then the text); the driver's other functions have no meaning here.
  bool IoControl(uint32_t code, const void* in, uint32_t inLen, void* out, uint32_t outLen,
                 uint32_t* returned) override;

 private:
  LibusbChannel(std::string devicePath, std::shared_ptr<ClaimedInterface> claim, Endpoint endpoint)
      : devicePath_(std::move(devicePath)), claim_(std::move(claim)), endpoint_(endpoint) {}
  bool Bulk(uint8_t address, unsigned char* data, uint32_t size, uint32_t* count);

  const std::string devicePath_;
  std::shared_ptr<ClaimedInterface> claim_;
  const Endpoint endpoint_;
};

}  // namespace qx::usb
