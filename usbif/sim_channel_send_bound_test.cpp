// A device that stops taking a transfer (its simulator stopped, not gone) holds the transfer no longer
// than the transfer bound: the bound covers the sending as well as the answer.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/local_socket.h"
#include "platform/testing/isolated_env.h"
#include "sim/wire_protocol.h"
#include "usbif/sim_channel.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::usb {
namespace {

// A device server of the test that answers the open of its first connection and then reads nothing.
class StoppedDevice {
 public:
  explicit StoppedDevice(const std::string& path) : listener_(plat::LocalListener::Listen(path)) {
    if (!listener_) return;
    accepted_ = std::async(std::launch::async, [this] {
      stream_ = listener_->Accept();
      if (!stream_) return false;
      constexpr uint32_t kForever = plat::LocalStream::kForever;
      uint8_t header[4];
      if (stream_->ReceiveExact(header, sizeof header, kForever) != plat::IoResult::Ok) return false;
      std::vector<uint8_t> open(header[0] | header[1] << 8 | header[2] << 16 | uint32_t{header[3]} << 24);
      if (stream_->ReceiveExact(open.data(), open.size(), kForever) != plat::IoResult::Ok) return false;
      const uint8_t answer[] = {1, 0, 0, 0, sim::wire::kOk};
      return !open.empty() && open[0] == sim::wire::kOpen &&
             stream_->SendAll(answer, sizeof answer) == plat::IoResult::Ok;
    });
  }
  ~StoppedDevice() { Stop(); }
  // Whatever still waits on the stream ends.
  void Stop() {
    if (stream_) stream_->Shutdown();
  }
  bool listening() const { return listener_ != nullptr; }
  bool Opened() { return accepted_.get(); }

 private:
  std::unique_ptr<plat::LocalListener> listener_;
  std::unique_ptr<plat::LocalStream> stream_;
  std::future<bool> accepted_;
};

TEST(SimChannelSendBoundTest, AWriteToADeviceThatStopsReadingEndsAtTheTransferBound) {
  testing::ScopedIsolation isolation(100);  // the 30 000 ms bound passes in 300 ms
  const testing::DevicesOwnTransferBound ownBound;
  testing::TempFolder folder;
  StoppedDevice device(folder.path() + "sim.sock");
  ASSERT_TRUE(device.listening());
  auto channel = SimChannel::Open(folder.path() + "sim.sock", "\\\\?\\usb#vid_7f3e&pid_0101#S1&0#{x}",
                                  sim::wire::kBulkOut);
  ASSERT_NE(channel, nullptr);
  ASSERT_TRUE(device.Opened());

  // Far more than the socket buffers hold: the request cannot be taken while the device sleeps.
  const std::vector<uint8_t> data(32u << 20, 0x11);
  auto write = std::async(std::launch::async, [&] {
    uint32_t written = 1;
    const bool ok = channel->Write(data.data(), static_cast<uint32_t>(data.size()), &written);
    return !ok && written == 0;
  });
  // Real time: far beyond the bound, so that only a write held by the stopped device reaches it.
  const std::future_status status = write.wait_for(std::chrono::seconds(20));
  device.Stop();  // lets a held write go, so that the test ends either way
  EXPECT_EQ(std::future_status::ready, status);
  EXPECT_TRUE(write.get());
}

}  // namespace
}  // namespace qx::usb
