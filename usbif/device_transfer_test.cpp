// Transfers on the handles of simulated devices, through Qorvane's opens.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <numeric>

#include "platform/clock.h"
#include "qorvane.h"
#include "sim/testing/sim_fixture.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {
namespace {

using ::testing::ElementsAre;
using Clock = std::chrono::steady_clock;

// Each test gets one simulated printer (SER001, product 0x0101) with PIPE01 for writes and PIPE02
// for reads, both opened through Qorvane.
class DeviceTransferTest : public SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    printer_ = AddPrinter("SER001", 0x0101);
    path_ = PrinterPath("SER001", 0x0101);
    out_ = std::make_unique<ScopedHandle>(UsbOpenBulk3("PIPE01", path_.c_str()));
    in_ = std::make_unique<ScopedHandle>(UsbOpenBulk3("PIPE02", path_.c_str()));
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on invalid handles.
    ASSERT_TRUE(out_->valid() && in_->valid());
  }
  static int64_t MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  }

  std::shared_ptr<sim::DeviceFunction> printer_;
  std::string path_;
  std::unique_ptr<ScopedHandle> out_, in_;
};

TEST_F(DeviceTransferTest, WriteAndReadRoundTripIncludingALargeTransfer) {
  // The default bound is 0.3 s at the tests' time scale, too short for a megabyte on a loaded machine.
  ScopedEnv bound("QX_USB_TRANSFER_TIMEOUT_MS", "3000000");
  std::vector<uint8_t> large(1 << 20);
  // The bytes count up and wrap at 256, so the comparison also checks that the order survives the
  // transfer.
  std::iota(large.begin(), large.end(), 0);
  EXPECT_EQ(Write(*out_, large), large.size());
  // The read asks for 100 bytes more than were written and gets exactly the megabyte, so a read
  // returns what the device has, not the length asked for.
  EXPECT_EQ(Read(*in_, static_cast<uint32_t>(large.size()) + 100), large);
  // A zero-length write is still a transfer, and the device records it as an empty one.
  EXPECT_EQ(Write(*out_, {}), 0u);
  EXPECT_THAT(printer_->bulkOutTransfers(), ElementsAre(large, std::vector<uint8_t>{}));
}

TEST_F(DeviceTransferTest, ReadsReturnWhatTheDeviceAnswersEvenWhenShort) {
  ASSERT_EQ(Write(*out_, TextBytes("0123456789")), 10u);
  EXPECT_EQ(Read(*in_, 4), TextBytes("0123"));
  // The first read took 4 of the 10 bytes; the other 6 wait for the next read.
  EXPECT_EQ(Read(*in_, 64), TextBytes("456789"));

  // The next read is cut to 2 bytes, and the 4 it left come on the following read.
  printer_->InjectFault({sim::FaultKind::ShortTransfer, sim::kOnRead, 1, 2});
  ASSERT_EQ(Write(*out_, TextBytes("abcdef")), 6u);
  EXPECT_EQ(Read(*in_, 64), TextBytes("ab"));
  EXPECT_EQ(Read(*in_, 64), TextBytes("cdef"));
}

TEST_F(DeviceTransferTest, ShortAndFailedWritesReportWhatTheDeviceTook) {
  // The device takes 3 of 6 bytes. The failed write records nothing, and the write after it goes
  // through, so each fault hits one transfer.
  printer_->InjectFault({sim::FaultKind::ShortTransfer, sim::kOnWrite, 1, 3});
  EXPECT_EQ(Write(*out_, TextBytes("abcdef")), 3u);
  printer_->InjectFault({sim::FaultKind::FailedTransfer, sim::kOnWrite, 1});
  EXPECT_EQ(Write(*out_, TextBytes("lost")), std::nullopt);
  EXPECT_EQ(Write(*out_, TextBytes("after")), 5u);
  EXPECT_THAT(printer_->bulkOutTransfers(), ElementsAre(TextBytes("abc"), TextBytes("after")));
}

// The default bound of 30000 ms, at the tests' time scale of 100.
constexpr int64_t kScaledBoundMs = 300;

TEST_F(DeviceTransferTest, UnansweredTransfersFailWithinTheScaledBound) {
  // ownBound keeps the device layer's own bound in force for this test.
  const DevicesOwnTransferBound ownBound;
  const struct {
    const char* name;
    uint8_t target;
  } cases[] = {{"write", sim::kOnWrite}, {"read", sim::kOnRead}, {"control", sim::kOnIoControl}, {"open", sim::kOnOpen}};
  for (const auto& c : cases) {
    printer_->InjectFault({sim::FaultKind::NoReply, c.target, 1});
    const auto start = Clock::now();
    bool ok = true;
    switch (c.target) {
      case sim::kOnWrite:
        ok = Write(*out_, TextBytes("x")).has_value();
        break;
      case sim::kOnRead:
        ok = Read(*in_, 8).has_value();
        break;
      case sim::kOnIoControl: {
        ScopedHandle control(UsbOpenCont3(path_.c_str()));
        // The control case times from after its own open, so the open's duration does not count
        // toward its lower limit.
        const auto startControl = Clock::now();
        char id[256];
        uint32_t n = 0;
        ok = UsbDeviceIoControl(control.get(), 0, nullptr, 0, id, sizeof id, &n) != 0;
        EXPECT_GE(MsSince(startControl), kScaledBoundMs - 5) << c.name;
        break;
      }
      case sim::kOnOpen: {
        ScopedHandle opened(UsbOpenBulk3("PIPE01", path_.c_str()));
        ok = opened.valid();
        break;
      }
    }
    const int64_t elapsed = MsSince(start);
    EXPECT_FALSE(ok) << c.name;
    // 5 ms of slack allows for clock granularity. The upper limit, 6000 ms, is far below the
    // unscaled 30000 ms, so a bound that ignored the scale would fail.
    EXPECT_GE(elapsed, kScaledBoundMs - 5) << c.name;
    EXPECT_LT(elapsed, 20 * kScaledBoundMs) << c.name;  // the unscaled bound is 100 times it
  }
}

TEST_F(DeviceTransferTest, ReadWithNothingPendingEndsAtTheBound) {
  const DevicesOwnTransferBound ownBound;
  const auto start = Clock::now();
  // No fault and no pending data: the read still ends at the bound instead of waiting forever.
  EXPECT_EQ(Read(*in_, 8), std::nullopt);
  EXPECT_GE(MsSince(start), kScaledBoundMs - 5);
  EXPECT_LT(MsSince(start), 20 * kScaledBoundMs);
}

TEST_F(DeviceTransferTest, ATimedOutReadLeavesTheNextReplyToTheNextRead) {
  // A host that waits for silence with a small read, then writes a command: its next read gets the
  // command's whole reply, on the same connection, however soon the reply comes. Only the silence is
  // short; the command and its reply have time enough on a loaded machine.
  ScopedEnv bound("QX_USB_TRANSFER_TIMEOUT_MS", "300000");  // 3 s at the tests' time scale
  // The open count is saved so the end of the test can show that no reconnection happened.
  const uint32_t opens = printer_->openCount();
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    {
      // The inner scope restores the 3 s setting before the command is written; only the silence
      // read is short.
      ScopedEnv silence("QX_USB_TRANSFER_TIMEOUT_MS", "2000");  // 20 ms
      ASSERT_EQ(Read(*in_, 1), std::nullopt);
    }
    const std::vector<uint8_t> command = {static_cast<uint8_t>(round), 0x5A};
    ASSERT_EQ(Write(*out_, command), 2u);
    // The simulated printer echoes each write, so the reply must be exactly the command.
    ASSERT_EQ(Read(*in_, 8), command);
  }
  // The device ended every timed-out read itself, so no connection had to be dropped and bound again.
  EXPECT_EQ(printer_->openCount(), opens);
}

// 70000 at scale 100 is 700 ms. The upper limit is far below the 70 s that an unscaled bound would
// take.
TEST_F(DeviceTransferTest, BoundIsTheSettingInSystemMilliseconds) {
  ScopedEnv bound("QX_USB_TRANSFER_TIMEOUT_MS", "70000");
  printer_->InjectFault({sim::FaultKind::NoReply, sim::kOnRead, 1});
  const auto start = Clock::now();
  EXPECT_EQ(Read(*in_, 8), std::nullopt);
  EXPECT_GE(MsSince(start), 700 - 5);
  EXPECT_LT(MsSince(start), 20000);  // unscaled: 70 s
}

TEST_F(DeviceTransferTest, PipeStaysUsableAfterATimedOutTransfer) {
  const DevicesOwnTransferBound ownBound;
  printer_->InjectFault({sim::FaultKind::NoReply, sim::kOnRead, 1});
  EXPECT_EQ(Read(*in_, 8), std::nullopt);
  // Data that arrives after a timed-out read goes to the next read, and the timed-out write leaves
  // no record.
  printer_->PushBulkIn(TextBytes("late"));
  EXPECT_EQ(Read(*in_, 8), TextBytes("late"));
  printer_->InjectFault({sim::FaultKind::NoReply, sim::kOnWrite, 1});
  EXPECT_EQ(Write(*out_, TextBytes("a")), std::nullopt);
  EXPECT_EQ(Write(*out_, TextBytes("b")), 1u);
  EXPECT_THAT(printer_->bulkOutTransfers(), ElementsAre(TextBytes("b")));
}

// After removal, every existing handle fails and a new open fails. The count drops from 2 to 1,
// and index 0 becomes the other printer.
TEST_F(DeviceTransferTest, RemovedDeviceFailsItsHandlesAndLeavesTheEnumeration) {
  auto other = AddPrinter("SER002", 0x0102);
  ScopedHandle control(UsbOpenCont3(path_.c_str()));
  ASSERT_TRUE(control.valid());
  ASSERT_EQ(UsbGetDeviceNum(), 2);
  ASSERT_TRUE(simulator().RemoveDevice("SER001"));
  EXPECT_EQ(Write(*out_, TextBytes("x")), std::nullopt);
  EXPECT_EQ(Read(*in_, 8), std::nullopt);
  char id[256];
  uint32_t n = 0;
  EXPECT_EQ(UsbDeviceIoControl(control.get(), 0, nullptr, 0, id, sizeof id, &n), 0);
  EXPECT_EQ(UsbOpenBulk3("PIPE01", path_.c_str()), QX_INVALID_HANDLE);
  EXPECT_EQ(UsbGetDeviceNum(), 1);
  char path[QX_USB_PATH_BUFFER] = {};
  UsbGetDeviceInfo(0, nullptr, path);
  EXPECT_EQ(path, other->devicePath());
}

TEST_F(DeviceTransferTest, BadBuffersFailWithoutReachingTheDevice) {
  uint32_t count = 7;
  // The count is preset to 7, so reading 0 afterwards shows a rejected write clears it.
  EXPECT_FALSE(plat::WriteFile(out_->get(), nullptr, 4, &count));
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(plat::ReadFile(in_->get(), nullptr, 4, &count));
  ScopedHandle control(UsbOpenCont3(path_.c_str()));
  // A null output buffer with a non-zero size also fails before any request reaches the device.
  EXPECT_EQ(UsbDeviceIoControl(control.get(), 0, nullptr, 0, nullptr, 256, &count), 0);
  EXPECT_TRUE(printer_->bulkOutTransfers().empty());
  EXPECT_TRUE(printer_->ioControls().empty());
  // A null count is tolerated.
  EXPECT_TRUE(plat::WriteFile(out_->get(), "ab", 2, nullptr));
}

// Closing a handle makes it unusable and releases its simulator connection. The drop need not be
// immediate, so the loop polls up to 1000 times for the count to fall.
TEST_F(DeviceTransferTest, ClosedHandleFailsAndLetsTheDeviceGo) {
  const plat::Handle h = UsbOpenBulk3("PIPE01", path_.c_str());
  ASSERT_NE(h, plat::kInvalidHandle);
  const size_t connections = simulator().connectionCount();
  EXPECT_TRUE(plat::CloseHandle(h));
  uint32_t written = 0;
  EXPECT_FALSE(plat::WriteFile(h, "x", 1, &written));
  for (int i = 0; i < 1000 && simulator().connectionCount() >= connections; ++i) plat::Sleep(100);
  EXPECT_LT(simulator().connectionCount(), connections);
}

}  // namespace
}  // namespace qx::testing
