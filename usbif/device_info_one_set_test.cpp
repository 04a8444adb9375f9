// A device that goes while its information is read: the hardware ID and the path that one call hands
// back name one and the same device, never one device's ID with the next one's path.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/local_socket.h"
#include "platform/testing/isolated_env.h"
#include "qorvane.h"
#include "sim/wire_protocol.h"
#include "usbif/testing/usb_test_support.h"
#include "usbif/wire_frame.h"

namespace qx::testing {
namespace {

struct ListedDevice {
  std::string hardwareId, devicePath;
};

// A simulator of the test that answers each enumeration with the next list of `lists` (the last one
// again once they are used up); every request comes on a connection of its own.
class ChangingDeviceList {
 public:
  ChangingDeviceList(const std::string& path, std::vector<std::vector<ListedDevice>> lists)
      : listener_(plat::LocalListener::Listen(path)), lists_(std::move(lists)) {
    if (listener_) served_ = std::async(std::launch::async, [this] { Serve(); });
  }
  ~ChangingDeviceList() {
    if (listener_) listener_->Shutdown();
  }
  bool listening() const { return listener_ != nullptr; }
  int enumerations() const { return enumerations_.load(); }

 private:
  void Serve() {
    constexpr uint32_t kForever = plat::LocalStream::kForever;
    while (auto stream = listener_->Accept()) {
      uint8_t header[4];
      if (stream->ReceiveExact(header, sizeof header, kForever) != plat::IoResult::Ok) continue;
      std::vector<uint8_t> request(header[0] | header[1] << 8 | header[2] << 16 | uint32_t{header[3]} << 24);
      if (stream->ReceiveExact(request.data(), request.size(), kForever) != plat::IoResult::Ok ||
          request != std::vector<uint8_t>{sim::wire::kEnumerate}) {
        continue;
      }
      const size_t n = static_cast<size_t>(enumerations_++);
      const auto& list = lists_[std::min(n, lists_.size() - 1)];
      usb::FrameBuilder answer;
      answer.U8(sim::wire::kOk).U32(static_cast<uint32_t>(list.size()));
      for (const auto& d : list) {
        answer.Text(d.hardwareId);
        answer.Text(d.devicePath);
        answer.Text("");
      }
      const std::vector<uint8_t> frame = answer.Frame();
      stream->SendAll(frame.data(), frame.size());
    }
  }

  std::unique_ptr<plat::LocalListener> listener_;
  const std::vector<std::vector<ListedDevice>> lists_;
  std::atomic<int> enumerations_{0};
  std::future<void> served_;
};

TEST(DeviceInfoOneSetTest, HardwareIdAndPathNameTheSameDeviceWhenOneGoesDuringTheCall) {
  ScopedIsolation isolation;
  TempFolder folder;
  const ListedDevice first{"USB\\VID_7F3E&PID_0101&REV_0100", PrinterPath("GONE01", 0x0101)};
  const ListedDevice second{"USB\\VID_7F3E&PID_0103&REV_0100", PrinterPath("STAY02", 0x0103)};
  // The first device is pulled out right after the first enumeration.
  ChangingDeviceList simulator(folder.path() + "sim.sock", {{first, second}, {second}});
  ASSERT_TRUE(simulator.listening());
  ScopedEnv sim("QX_USB_SIM", (folder.path() + "sim.sock").c_str());

  char hardwareId[QX_USB_PATH_BUFFER] = {};
  char path[QX_USB_PATH_BUFFER] = {};
  EXPECT_EQ(UsbGetDeviceInfo(0, hardwareId, path), 1);
  EXPECT_STREQ(hardwareId, first.hardwareId.c_str());
  EXPECT_EQ(path, first.devicePath);
}

}  // namespace
}  // namespace qx::testing
