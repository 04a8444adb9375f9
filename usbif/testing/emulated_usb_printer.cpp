/*
 * Emulates a USB printer to libusb on bus 1 of a umockdev testbed that the whole process shares.
 * Each EmulatedUsbPrinter adds a device, described by sysfs attributes and hex descriptors, and
 * attaches an ioctl handler (a Device) to its node. Device answers the usbfs ioctls libusb makes:
 * it tracks the kernel driver and the one claim on the printer interface, and handles URBs.
 * Bulk-out writes and the device-ID control request go straight to a sim::DeviceFunction, while
 * bulk-in requests wait until a reap finds data. Unplugging ends pending reads with -ESHUTDOWN,
 * sends a remove event and waits until libusb no longer lists the device.
 */
#include "usbif/testing/emulated_usb_printer.h"

#include <gtest/gtest.h>
#include <libusb.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <umockdev.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "sim/wire_protocol.h"
#include "usbif/control_code.h"
#include "usbif/libusb_context.h"

namespace qx::testing {

namespace wire = sim::wire;

namespace {

// 0x82 is endpoint 2 with the IN direction bit set; Submit tells the two bulk endpoints apart by
// these addresses.
constexpr uint8_t kBulkOutAddress = 0x01;
constexpr uint8_t kBulkInAddress = 0x82;
// Goes into the device descriptor only when a serial is given; Control answers a string request at
// this index with the serial.
constexpr uint8_t kSerialStringIndex = 3;
// The driver name USBDEVFS_GETDRIVER reports while the emulated kernel driver is bound.
constexpr char kKernelPrinterDriver[] = "usblp";

// Set once by Testbed(), so that the atexit handler can find the testbed's folder.
UMockdevTestbed* g_testbed = nullptr;

// The emulated machine's folder ("umockdev.*" in the temporary folder) goes with the program, whether
// its tests passed or not. The testbed itself stays: libusb may still hold its nodes while it ends.
void RemoveTestbedFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(umockdev_testbed_get_root_dir(g_testbed), ignored);
}

// Created on the first call by a static initializer; the folder removal is registered at the same
// moment.
UMockdevTestbed* Testbed() {
  static UMockdevTestbed* const testbed = [] {
    g_testbed = umockdev_testbed_new();
    std::atexit(RemoveTestbedFolder);
    return g_testbed;
  }();
  return testbed;
}

// Two uppercase digits per byte, high nibble first: {0x12, 0x01} gives "1201", the form the H:
// line of the device description takes.
std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 0xF];
  }
  return text;
}

// The device, its one configuration, a bidirectional printer interface and its two bulk endpoints;
// with `printerInterface` 1 a vendor-specific interface without endpoints comes first, as on a
// composite device.
std::vector<uint8_t> Descriptors(uint16_t vendorId, uint16_t productId, bool withSerial, uint8_t printerInterface) {
  // USB descriptors store 16-bit fields little-endian, low byte first.
  auto lo = [](uint16_t v) { return static_cast<uint8_t>(v); };
  auto hi = [](uint16_t v) { return static_cast<uint8_t>(v >> 8); };
  // Device descriptor: USB 2.00, class given per interface, 64-byte control packets, release 1.00,
  // no manufacturer or product string, the serial index or 0, and one configuration.
  std::vector<uint8_t> d = {18,
                            1,
                            0x00,
                            0x02,
                            0,
                            0,
                            0,
                            64,
                            lo(vendorId),
                            hi(vendorId),
                            lo(productId),
                            hi(productId),
                            0x00,
                            0x01,
                            0,
                            0,
                            static_cast<uint8_t>(withSerial ? kSerialStringIndex : 0),
                            1};
  // Configuration header, one 9-byte interface descriptor per leading interface plus the
  // printer's, and two 7-byte endpoint descriptors: printerInterface 1 gives 9 + 18 + 14 = 41.
  const auto total = static_cast<uint16_t>(9 + 9 * (printerInterface + 1) + 14);
  // printerInterface + 1 interfaces, configuration value 1, attributes 0xC0 and zero power.
  const std::vector<uint8_t> configuration = {9, 2, lo(total), hi(total), static_cast<uint8_t>(printerInterface + 1),
                                              1, 0, 0xC0,      0};
  d.insert(d.end(), configuration.begin(), configuration.end());
  for (uint8_t i = 0; i < printerInterface; ++i) {
    // Interface number i, no endpoints, class 0xFF.
    const std::vector<uint8_t> other = {9, 4, i, 0, 0, 0xFF, 0, 0, 0};
    d.insert(d.end(), other.begin(), other.end());
  }
  // class 7 (printer), subclass 1, protocol 2 (bidirectional), then its endpoints
  const std::vector<uint8_t> printer = {9, 4, printerInterface, 0, 2, 7, 1, 2, 0, 7, 5, kBulkOutAddress, 2, 0, 2, 0,
                                        7, 5, kBulkInAddress,   2, 0, 2, 0};
  d.insert(d.end(), printer.begin(), printer.end());
  return d;
}

}  // namespace

// The device's side of usbfs: runs on umockdev's worker thread, and the test's thread unplugs it.
class EmulatedUsbPrinter::Device {
 public:
  // The serial may be empty; then no serial string is answered.
  Device(std::shared_ptr<sim::DeviceFunction> function, std::string serial, int port, uint8_t printerInterface)
      : function_(std::move(function)), serial_(std::move(serial)), port_(port), printerInterface_(printerInterface) {}

  // Signal handler umockdev calls for each ioctl on the node; `self` is the Device given at
  // g_signal_connect. Every ioctl is completed here with Handle's result and errno, and TRUE marks
  // it handled.
  static gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
    long result = 0;
    int error = 0;
    static_cast<Device*>(self)->Handle(client, &result, &error);
    umockdev_ioctl_client_complete(client, result, error);
    return TRUE;
  }

  // As the kernel does, the requests in flight end with the device gone, to be reaped.
  void Unplug() {
    // Under the mutex, so that a reap on the worker thread sees the device either before or after
    // the whole unplug.
    std::lock_guard lock(mutex_);
    removed_ = true;
    for (auto& [client, q] : queues_) {
      for (Urb& urb : q.pendingIn) {
        // The client's usbdevfs_urb as resolved at submit; writing its status here is what the
        // reap hands back.
        auto* u = reinterpret_cast<usbdevfs_urb*>(urb.urb->data);
        u->status = -ESHUTDOWN;
        u->actual_length = 0;
        q.done.push_back(urb);
      }
      q.pendingIn.clear();
    }
  }
  bool kernelDriverBound() const {
    std::lock_guard lock(mutex_);
    return driverBound_;
  }
  // How many USBDEVFS_DISCONNECT requests detached the kernel driver.
  int detaches() const {
    std::lock_guard lock(mutex_);
    return detaches_;
  }
  int port() const { return port_; }
  uint8_t printerInterface() const { return printerInterface_; }
  // Set by EmulatedUsbPrinter's constructor once the testbed has the device; an empty sysPath
  // means not plugged in or already unplugged.
  std::string sysPath, devNode;

 private:
  // Both hold a reference taken in Submit and dropped in Reap when the URB is handed back.
  struct Urb {
    UMockdevIoctlData* urb;     // the request, resolved
    UMockdevIoctlData* buffer;  // its data, resolved
  };
  // Each open of the node reaps its own requests only.
  struct Queues {
    // Bulk-in URBs waiting for the printer's data, and completed URBs in the order they will be
    // reaped.
    std::vector<Urb> pendingIn;
    std::deque<Urb> done;
  };

  static UMockdevIoctlData* Resolve(UMockdevIoctlData* data, size_t offset, size_t length) {
    return umockdev_ioctl_data_resolve(data, offset, length, nullptr);
  }

  // Runs under the mutex, so the unplug and the counters read by the test thread stay consistent
  // with it.
  void Handle(UMockdevIoctlClient* client, long* result, int* error) {
    std::lock_guard lock(mutex_);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    const gulong request = umockdev_ioctl_client_get_request(client);
    auto fail = [&](int e) {
      *result = -1;
      *error = e;
    };
    // The first ioctl of an open creates its empty queues; entries are never erased.
    Queues& q = queues_[client];
    const bool reaping = request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY;
    // After an unplug only a reap that still has completions goes through, so the client collects
    // its ended requests before it sees ENODEV.
    if (removed_ && !(reaping && !q.done.empty())) {
      return fail(ENODEV);
    }
    switch (request) {
      case USBDEVFS_GET_CAPABILITIES: {
        UMockdevIoctlData* caps = Resolve(arg, 0, sizeof(uint32_t));
        if (caps == nullptr) return fail(EFAULT);
        *reinterpret_cast<uint32_t*>(caps->data) = USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
        return;
      }
      case USBDEVFS_GETDRIVER: {
        UMockdevIoctlData* d = Resolve(arg, 0, sizeof(usbdevfs_getdriver));
        if (d == nullptr) return fail(EFAULT);
        // No bound driver is ENODATA, which libusb takes as no kernel driver attached.
        if (!driverBound_) return fail(ENODATA);
        std::strcpy(reinterpret_cast<usbdevfs_getdriver*>(d->data)->driver, kKernelPrinterDriver);
        return;
      }
      case USBDEVFS_IOCTL: {
        UMockdevIoctlData* d = Resolve(arg, 0, sizeof(usbdevfs_ioctl));
        if (d == nullptr) return fail(EFAULT);
        const auto code = static_cast<unsigned long>(reinterpret_cast<usbdevfs_ioctl*>(d->data)->ioctl_code);
        // Detaching is counted; reattaching is refused while some open holds the interface.
        if (code == USBDEVFS_DISCONNECT) {
          if (!driverBound_) return fail(ENODATA);
          driverBound_ = false;
          ++detaches_;
        } else if (code == USBDEVFS_CONNECT) {
          if (claimant_ != nullptr) return fail(EBUSY);
          driverBound_ = true;
        } else {
          return fail(ENOTTY);
        }
        return;
      }
      case USBDEVFS_CLAIMINTERFACE: {
        UMockdevIoctlData* number = Resolve(arg, 0, sizeof(unsigned int));
        if (number == nullptr) return fail(EFAULT);
        // Only the printer interface can be claimed: with printerInterface 1, claiming the vendor
        // interface 0 gets ENOENT.
        if (*reinterpret_cast<unsigned int*>(number->data) != printerInterface_) return fail(ENOENT);
        // One open of the node at a time holds the interface, and not while a kernel driver does.
        if (driverBound_ || (claimant_ != nullptr && claimant_ != client)) return fail(EBUSY);
        claimant_ = client;
        return;
      }
      case USBDEVFS_RELEASEINTERFACE:
        // Only the open that claimed the interface can release it.
        if (claimant_ != client) return fail(EINVAL);
        claimant_ = nullptr;
        return;
      // Accepted without effect: the emulation has one setting, one configuration and no halted
      // endpoints.
      case USBDEVFS_SETINTERFACE:
      case USBDEVFS_SETCONFIGURATION:
      case USBDEVFS_CLEAR_HALT:
        return;
      case USBDEVFS_SUBMITURB:
        return Submit(arg, q, fail);
      case USBDEVFS_DISCARDURB: {
        // The argument is the client's address of the URB to cancel, matched against the address
        // recorded when it was resolved.
        const gulong address = *reinterpret_cast<gulong*>(arg->data);
        for (auto it = q.pendingIn.begin(); it != q.pendingIn.end(); ++it) {
          if (it->urb->client_addr == address) {
            auto* u = reinterpret_cast<usbdevfs_urb*>(it->urb->data);
            // A cancelled request ends with -ENOENT and nothing transferred, and is moved to done
            // so a reap returns it.
            u->status = -ENOENT;
            u->actual_length = 0;
            q.done.push_back(*it);
            q.pendingIn.erase(it);
            return;
          }
        }
        // A URB no longer pending, already done or never submitted, cannot be discarded.
        return fail(EINVAL);
      }
      case USBDEVFS_REAPURB:
      case USBDEVFS_REAPURBNDELAY:
        return Reap(arg, q, fail);
      default:
        return fail(ENOTTY);
    }
  }

  template <class Fail>
  void Submit(UMockdevIoctlData* arg, Queues& q, const Fail& fail) {
    UMockdevIoctlData* urbData = Resolve(arg, 0, sizeof(usbdevfs_urb));
    if (urbData == nullptr) return fail(EFAULT);
    auto* u = reinterpret_cast<usbdevfs_urb*>(urbData->data);
    // A zero or negative buffer length is refused before its memory is resolved.
    if (u->buffer_length <= 0) return fail(EINVAL);
    UMockdevIoctlData* buffer = Resolve(urbData, offsetof(usbdevfs_urb, buffer), static_cast<size_t>(u->buffer_length));
    if (buffer == nullptr) return fail(EFAULT);
    u = reinterpret_cast<usbdevfs_urb*>(urbData->data);
    // References keep the resolved request and its data alive until the reap hands them back.
    Urb urb{static_cast<UMockdevIoctlData*>(g_object_ref(urbData)),
            static_cast<UMockdevIoctlData*>(g_object_ref(buffer))};
    u->status = 0;
    u->actual_length = 0;
    if (u->type == USBDEVFS_URB_TYPE_CONTROL) {
      Control(urb);
    } else if (u->type == USBDEVFS_URB_TYPE_BULK && u->endpoint == kBulkOutAddress) {
      // A bulk-out write completes at once with the count the function accepted; any status but
      // kOk becomes a stall (-EPIPE).
      auto answer = function_->Write(wire::kBulkOut, {buffer->data, static_cast<size_t>(u->buffer_length)});
      u->actual_length = static_cast<int>(answer.accepted);
      u->status = answer.status == wire::kOk ? 0 : -EPIPE;
    } else if (u->type == USBDEVFS_URB_TYPE_BULK && u->endpoint == kBulkInAddress) {
      // Not completed yet: Reap completes it when the printer has data.
      q.pendingIn.push_back(urb);
      return;
    } else {
      // Any other type or endpoint is refused, and the references just taken are dropped.
      g_object_unref(urb.urb);
      g_object_unref(urb.buffer);
      return fail(EINVAL);
    }
    q.done.push_back(urb);
  }

  // The setup packet, then the data stage of an IN request.
  void Control(const Urb& urb) {
    // The buffer starts with the 8-byte setup packet; an IN data stage is written after it.
    auto* u = reinterpret_cast<usbdevfs_urb*>(urb.urb->data);
    uint8_t* setup = urb.buffer->data;
    const uint8_t requestType = setup[0], request = setup[1];
    const uint16_t value = static_cast<uint16_t>(setup[2] | setup[3] << 8);
    const uint16_t index = static_cast<uint16_t>(setup[4] | setup[5] << 8);
    const uint16_t length = static_cast<uint16_t>(setup[6] | setup[7] << 8);
    std::vector<uint8_t> answer;
    // The printer class's device-ID request: configuration index, then interface and alternate setting.
    if (requestType == 0xA1 && request == 0 && value == 0 && index == (printerInterface_ << 8)) {
      answer = function_->IoControl(wire::kControl, usb::kGetDeviceIdControlCode, length, {}).data;
    } else if (requestType == 0x80 && request == LIBUSB_REQUEST_GET_DESCRIPTOR && (value >> 8) == LIBUSB_DT_STRING) {
      const uint8_t stringIndex = static_cast<uint8_t>(value);
      if (stringIndex == 0) {
        // String 0 lists the supported languages: one, 0x0409.
        answer = {4, LIBUSB_DT_STRING, 0x09, 0x04};
      } else if (stringIndex == kSerialStringIndex && !serial_.empty()) {
        // bLength, type, then the serial in UTF-16LE: "S1" gives {6, 3, 'S', 0, '1', 0}.
        answer = {static_cast<uint8_t>(2 + 2 * serial_.size()), LIBUSB_DT_STRING};
        for (char c : serial_) {
          answer.push_back(static_cast<uint8_t>(c));
          answer.push_back(0);
        }
      } else {
        // An unknown string index stalls; `answer` stays empty, so nothing is copied.
        u->status = -EPIPE;
      }
    } else {
      u->status = -EPIPE;
    }
    // Capped by the answer, wLength and the room after the setup packet: a 20-byte answer with
    // wLength 8 copies 8.
    const size_t n = std::min<size_t>({answer.size(), length, static_cast<size_t>(u->buffer_length) - 8});
    std::memcpy(setup + 8, answer.data(), n);
    u->actual_length = static_cast<int>(n);
  }

  template <class Fail>
  void Reap(UMockdevIoctlData* arg, Queues& q, const Fail& fail) {
    // A bulk-in request completes when the printer has something to send.
    for (auto it = q.pendingIn.begin(); q.done.empty() && it != q.pendingIn.end(); ++it) {
      auto* u = reinterpret_cast<usbdevfs_urb*>(it->urb->data);
      auto answer = function_->Read(wire::kBulkIn, static_cast<uint32_t>(u->buffer_length), 0, [] { return false; });
      // A failed or empty answer leaves the request pending.
      if (answer.status == wire::kOk && !answer.data.empty()) {
        std::memcpy(it->buffer->data, answer.data.data(), answer.data.size());
        u->actual_length = static_cast<int>(answer.data.size());
        q.done.push_back(*it);
        q.pendingIn.erase(it);
        break;
      }
    }
    // Nothing done: both reap requests get EAGAIN.
    if (q.done.empty()) return fail(EAGAIN);
    UMockdevIoctlData* slot = Resolve(arg, 0, sizeof(void*));
    if (slot == nullptr) return fail(EFAULT);
    Urb urb = q.done.front();
    q.done.pop_front();
    // Writes the client's own address of the URB into the client's slot, so libusb finds its
    // transfer.
    umockdev_ioctl_data_set_ptr(slot, 0, urb.urb);
    g_object_unref(urb.buffer);
    g_object_unref(urb.urb);
  }

  const std::shared_ptr<sim::DeviceFunction> function_;
  const std::string serial_;
  const int port_;
  const uint8_t printerInterface_;
  // Guards the state below, which umockdev's worker thread and the test's thread both touch.
  mutable std::mutex mutex_;
  bool removed_ = false;
  // Starts bound, as if the kernel printer driver held the device, so a user must detach it before
  // claiming.
  bool driverBound_ = true;
  // The open (umockdev client) holding the printer interface; null when none does.
  UMockdevIoctlClient* claimant_ = nullptr;
  int detaches_ = 0;
  std::map<UMockdevIoctlClient*, Queues> queues_;
};

// Builds the testbed first, then reports whether the process runs inside umockdev's mocked
// environment.
bool EmulatedUsbPrinter::Available() {
  Testbed();
  return umockdev_in_mock_environment();
}

namespace {

// Whether libusb lists a device at bus 1, `address`.
bool Listed(uint8_t address) {
  libusb_device** list = nullptr;
  // A negative count means no list was made, so none is freed.
  const ssize_t n = libusb_get_device_list(usb::LibusbContext(), &list);
  bool found = false;
  for (ssize_t i = 0; i < n; ++i) {
    found = found || (libusb_get_bus_number(list[i]) == 1 && libusb_get_device_address(list[i]) == address);
  }
  if (n >= 0) libusb_free_device_list(list, 1);
  return found;
}

void WaitUntilListed(uint8_t address, bool listed) {
  // Polls every 5 ms for up to 10 s; running out is recorded as a test failure but does not stop
  // the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Listed(address) != listed) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "libusb did not see device " << int(address) << (listed ? " arrive" : " go");
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Handlers stay with the process: libusb may still hold a gone device's node open.
std::mutex keptMutex;
// Under keptMutex; each printer takes the next port.
std::vector<std::shared_ptr<EmulatedUsbPrinter::Device>> kept;
int nextPort = 1;

}  // namespace

EmulatedUsbPrinter::EmulatedUsbPrinter(std::shared_ptr<sim::DeviceFunction> function, uint16_t vendorId,
                                       uint16_t productId, std::string serial, uint8_t printerInterface) {
  // The first printer gets port 1, address 2, node bus/usb/001/002 and sysfs name "1-1".
  int port = 0;
  {
    std::lock_guard lock(keptMutex);
    port = nextPort++;
  }
  const bool withSerial = !serial.empty();
  device_ = std::make_shared<Device>(std::move(function), std::move(serial), port, printerInterface);
  {
    std::lock_guard lock(keptMutex);
    kept.push_back(device_);
  }
  const int address = port + 1;
  char node[32];
  // Skipping "bus/usb/001/" (12 characters) leaves the device number, "002".
  std::snprintf(node, sizeof node, "bus/usb/001/%03d", address);
  const std::string name = "1-" + std::to_string(port);
  // umockdev's record format: P: sysfs path, N: node, E: properties, A: attributes ending in an
  // escaped newline as sysfs files do, H: binary attribute in hex.
  const std::string description =
      "P: /devices/usb1/" + name + "\nN: " + node + "\nE: DEVNAME=/dev/" + node +
      "\nE: DEVTYPE=usb_device\nE: SUBSYSTEM=usb\nE: BUSNUM=001\nE: DEVNUM=" + std::string(node + 12) +
      "\nA: busnum=1\\n\nA: devnum=" + std::to_string(address) +
      "\\n\nA: speed=480\\n\nA: bConfigurationValue=1\\n\nH: descriptors=" +
      Hex(Descriptors(vendorId, productId, withSerial, printerInterface)) + "\n";
  GError* error = nullptr;
  // On failure sysPath stays empty, so Unplug does nothing.
  if (!umockdev_testbed_add_from_string(Testbed(), description.c_str(), &error)) {
    ADD_FAILURE() << "the emulated device: " << (error != nullptr ? error->message : "?");
    return;
  }
  device_->sysPath = "/sys/devices/usb1/" + name;
  device_->devNode = std::string("/dev/") + node;
  UMockdevIoctlBase* handler = umockdev_ioctl_base_new();
  // The handler gets a raw pointer; `kept` holds the Device for the rest of the process, past this
  // object.
  g_signal_connect(handler, "handle-ioctl", G_CALLBACK(Device::OnIoctl), device_.get());
  if (!umockdev_testbed_attach_ioctl(Testbed(), device_->devNode.c_str(), handler, &error)) {
    ADD_FAILURE() << "the emulated device's node: " << (error != nullptr ? error->message : "?");
    return;
  }
  // The add event lets libusb find the device; the constructor returns once libusb lists it.
  umockdev_testbed_uevent(Testbed(), device_->sysPath.c_str(), "add");
  WaitUntilListed(static_cast<uint8_t>(address), true);
}

EmulatedUsbPrinter::~EmulatedUsbPrinter() { Unplug(); }

std::string EmulatedUsbPrinter::portPath() const { return "1-" + std::to_string(device_->port()); }

void EmulatedUsbPrinter::Unplug() {
  // Unplugging happens once: a plugged-in device has a sysPath, cleared below.
  if (device_->sysPath.empty()) return;
  // Pending reads end with -ESHUTDOWN before the remove event, so the reaps that follow return
  // them.
  device_->Unplug();
  umockdev_testbed_uevent(Testbed(), device_->sysPath.c_str(), "remove");
  WaitUntilListed(static_cast<uint8_t>(device_->port() + 1), false);
  device_->sysPath.clear();
}

std::unique_ptr<OtherProgramClaim> EmulatedUsbPrinter::ClaimAsAnotherProgram() const {
  // Address is port + 1, as given in the device's description.
  return std::make_unique<OtherProgramClaim>(device_->port() + 1, device_->printerInterface());
}

// Opens the first device at bus 1 and this address; with auto-detach, claiming detaches the
// emulated kernel driver. handle_ is set only when the claim succeeds, otherwise the handle is
// closed again.
OtherProgramClaim::OtherProgramClaim(int address, uint8_t printerInterface) : interface_(printerInterface) {
  libusb_device** list = nullptr;
  const ssize_t n = libusb_get_device_list(usb::LibusbContext(), &list);
  for (ssize_t i = 0; i < n; ++i) {
    if (libusb_get_bus_number(list[i]) != 1 || libusb_get_device_address(list[i]) != address) continue;
    libusb_device_handle* handle = nullptr;
    if (usb::OpenDevice(list[i], &handle) == LIBUSB_SUCCESS) {
      libusb_set_auto_detach_kernel_driver(handle, 1);
      if (libusb_claim_interface(handle, interface_) == LIBUSB_SUCCESS) {
        handle_ = handle;
      } else {
        usb::CloseDevice(handle);
      }
    }
    break;
  }
  if (n >= 0) libusb_free_device_list(list, 1);
}

OtherProgramClaim::~OtherProgramClaim() {
  // Without a claim there is nothing to release or close.
  if (handle_ == nullptr) return;
  libusb_release_interface(handle_, interface_);
  usb::CloseDevice(handle_);
}

bool EmulatedUsbPrinter::kernelDriverBound() const { return device_->kernelDriverBound(); }

// Counts only the detaches that found the kernel driver bound.
int EmulatedUsbPrinter::kernelDriverDetaches() const { return device_->detaches(); }

}  // namespace qx::testing
