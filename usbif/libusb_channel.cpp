#include "usbif/libusb_channel.h"

#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <mutex>

#include "usbif/control_code.h"
#include "usbif/libusb_context.h"
#include "usbif/transfer_timeout.h"

namespace qx::usb {

namespace {

// The printer class's request for the IEEE 1284 device ID.
constexpr uint8_t kGetDeviceIdRequest = 0;
constexpr uint8_t kClassInterfaceIn = 0xA1;  // device to host, class request, to an interface

// The transfer bound in libusb's real milliseconds; never 0, which libusb takes for "no bound".
unsigned int TimeoutMs() {
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(TransferBound()).count();
  return static_cast<unsigned int>(std::clamp<int64_t>(ms, 1, std::numeric_limits<unsigned int>::max()));
}

// Why libusb refused to open or claim.
plat::LastError RefusalOf(int error) {
  switch (error) {
    case LIBUSB_ERROR_BUSY:
      return plat::LastError::Busy;
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND:
      return plat::LastError::NotFound;
    default:
      return plat::LastError::Failed;
  }
}

}  // namespace

class ClaimedInterface {
 public:
  ClaimedInterface(libusb_device_handle* handle, const PrinterEndpoints& endpoints)
      : handle(handle), endpoints(endpoints) {}
  ~ClaimedInterface() {
    // Releasing gives the interface back to the kernel's driver that the claim detached. A device
    // that is gone fails the release, which leaves nothing to give back.
    libusb_release_interface(handle, endpoints.interfaceNumber);
    CloseDevice(handle);
  }
  libusb_device_handle* const handle;
  const PrinterEndpoints endpoints;
  uint32_t channels = 0;  // under claimsMutex
};

namespace {

// The interfaces the process holds, by path. Claims are made and released under the lock, so an open
// never meets an interface another thread is still giving back. No fork waits for it: libusb's state
// does not survive a fork, so a child forked without exec never opens a printer through it.
std::mutex claimsMutex;
std::map<std::string, std::shared_ptr<ClaimedInterface>> claims;

}  // namespace

std::shared_ptr<LibusbChannel> LibusbChannel::Open(libusb_device* device, const std::string& devicePath,
                                                   const PrinterEndpoints& endpoints, Endpoint endpoint,
                                                   plat::LastError* why) {
  *why = plat::LastError::NotFound;
  if ((endpoint == Endpoint::BulkOut && endpoints.bulkOut == 0) ||
      (endpoint == Endpoint::BulkIn && endpoints.bulkIn == 0)) {
    return nullptr;
  }
  std::lock_guard lock(claimsMutex);
  std::shared_ptr<ClaimedInterface>& claim = claims[devicePath];
  // A claim on another device of this path is one on a device gone since: the printer was plugged
  // back in while handles on its old self were still open. Those keep the old claim to its last close.
  if (claim && libusb_get_device(claim->handle) != device) {
    claim.reset();
  }
  if (!claim) {
    libusb_device_handle* handle = nullptr;
    if (const int opened = OpenDevice(device, &handle); opened != LIBUSB_SUCCESS) {
      claims.erase(devicePath);
      *why = RefusalOf(opened);
      return nullptr;
    }
    // Not supported where the kernel has no such drivers; the claim then says whether it is free.
    libusb_set_auto_detach_kernel_driver(handle, 1);
    // Another program's claim of the interface refuses this one as busy.
    if (const int claimed = libusb_claim_interface(handle, endpoints.interfaceNumber); claimed != LIBUSB_SUCCESS) {
      CloseDevice(handle);
      claims.erase(devicePath);
      *why = RefusalOf(claimed);
      return nullptr;
    }
    claim = std::make_shared<ClaimedInterface>(handle, endpoints);
  }
  *why = plat::LastError::None;
  ++claim->channels;
  return std::shared_ptr<LibusbChannel>(new LibusbChannel(devicePath, claim, endpoint));
}

LibusbChannel::~LibusbChannel() {
  std::lock_guard lock(claimsMutex);
  if (--claim_->channels == 0) {
    auto it = claims.find(devicePath_);
    if (it != claims.end() && it->second == claim_) {
      claims.erase(it);
    }
  }
  claim_.reset();
}

bool LibusbChannel::Bulk(uint8_t address, unsigned char* data, uint32_t size, uint32_t* count) {
  uint32_t ignored = 0;
  uint32_t& done = count != nullptr ? *count : ignored;
  done = 0;
  if (data == nullptr && size > 0) {
    return false;
  }
  // libusb counts in int; a larger read asks for less, as a read may come back short anyway.
  const bool reading = (address & LIBUSB_ENDPOINT_IN) != 0;
  if (size > static_cast<uint32_t>(std::numeric_limits<int>::max())) {
    if (!reading) {
      return false;
    }
    size = std::numeric_limits<int>::max();
  }
  int transferred = 0;
  const int result =
      libusb_bulk_transfer(claim_->handle, address, data, static_cast<int>(size), &transferred, TimeoutMs());
  // A read that timed out after some bytes came keeps them: they are gone from the device.
  if (result == LIBUSB_SUCCESS || (reading && result == LIBUSB_ERROR_TIMEOUT && transferred > 0)) {
    done = static_cast<uint32_t>(std::clamp(transferred, 0, static_cast<int>(size)));
    return true;
  }
  return false;
}

bool LibusbChannel::Read(void* buffer, uint32_t size, uint32_t* got) {
  if (endpoint_ != Endpoint::BulkIn) {
    if (got != nullptr) *got = 0;
    return false;
  }
  return Bulk(claim_->endpoints.bulkIn, static_cast<unsigned char*>(buffer), size, got);
}

bool LibusbChannel::Write(const void* data, uint32_t size, uint32_t* written) {
  if (endpoint_ != Endpoint::BulkOut) {
    if (written != nullptr) *written = 0;
    return false;
  }
  // libusb takes the data as not const for both directions; an OUT transfer only reads it.
  return Bulk(claim_->endpoints.bulkOut, static_cast<unsigned char*>(const_cast<void*>(data)), size, written);
}

bool LibusbChannel::IoControl(uint32_t code, const void* in, uint32_t inLen, void* out, uint32_t outLen,
                              uint32_t* returned) {
  uint32_t ignored = 0;
  uint32_t& count = returned != nullptr ? *returned : ignored;
  count = 0;
  (void)in;
  (void)inLen;
  if (code != kGetDeviceIdControlCode || (out == nullptr && outLen > 0)) {
    return false;
  }
  const auto& e = claim_->endpoints;
  const auto length = static_cast<uint16_t>(std::min<uint32_t>(outLen, std::numeric_limits<uint16_t>::max()));
  // The first configuration; the interface in the high byte of the index, its alternate setting low.
  const int result = libusb_control_transfer(claim_->handle, kClassInterfaceIn, kGetDeviceIdRequest, 0,
                                             static_cast<uint16_t>((e.interfaceNumber << 8) | e.alternateSetting),
                                             static_cast<unsigned char*>(out), length, TimeoutMs());
  if (result < 0) {
    return false;
  }
  count = static_cast<uint32_t>(std::min<int>(result, length));
  return true;
}

}  // namespace qx::usb
