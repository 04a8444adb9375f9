// An application's road through Qorvane's exports alone: open, write, read, close.
#include "qorvane_handles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/clock.h"
#include "qorvane.h"
#include "sim/testing/sim_fixture.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {
namespace {

using ::testing::ElementsAre;

// Gives each test one simulated printer, "SER001" with product 0x0101, and its device path so the
// tests can open its pipes by path.
class QorvaneHandlesTest : public SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    printer_ = AddPrinter("SER001", 0x0101);
    path_ = PrinterPath("SER001", 0x0101);
  }

  std::shared_ptr<sim::DeviceFunction> printer_;
  std::string path_;
};

// The data written on PIPE01 is read back from PIPE02 in pieces: a 3-byte read takes "hel" and the
// next read takes the rest. A null count pointer is accepted on a read.
TEST_F(QorvaneHandlesTest, WriteReadAndCloseReachTheDevicesPipes) {
  const QXHANDLE out = UsbOpenBulk3("PIPE01", path_.c_str());
  const QXHANDLE in = UsbOpenBulk3("PIPE02", path_.c_str());
  ASSERT_NE(out, QX_INVALID_HANDLE);
  ASSERT_NE(in, QX_INVALID_HANDLE);
  uint32_t written = 0;
  EXPECT_NE(UsbWriteFile(out, "hello", 5, &written), 0);
  EXPECT_EQ(written, 5u);
  char answer[16] = {};
  uint32_t got = 0;
  EXPECT_NE(UsbReadFile(in, answer, 3, &got), 0);
  EXPECT_EQ(std::string(answer, got), "hel");
  EXPECT_NE(UsbReadFile(in, answer, sizeof answer, nullptr), 0);
  EXPECT_EQ(std::string(answer, 2), "lo");
  EXPECT_THAT(printer_->bulkOutTransfers(), ElementsAre(TextBytes("hello")));

  // After the closes, the second close of the same handle fails. Writes and reads on closed
  // handles fail, and the counts are preset to 9 so that their reset to 0 can be seen.
  const size_t connections = simulator().connectionCount();
  EXPECT_NE(UsbCloseHandle(out), 0);
  EXPECT_NE(UsbCloseHandle(in), 0);
  EXPECT_EQ(UsbCloseHandle(out), 0);
  written = got = 9;
  EXPECT_EQ(UsbWriteFile(out, "x", 1, &written), 0);
  EXPECT_EQ(UsbReadFile(in, answer, sizeof answer, &got), 0);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(got, 0u);
  // The simulator may notice the closed connections only after the close returns, so the count is
  // polled for a bounded number of rounds. Each handle held a connection of its own, hence the
  // drop of two.
  for (int i = 0; i < 1000 && simulator().connectionCount() > connections - 2; ++i) plat::Sleep(100);
  EXPECT_LE(simulator().connectionCount(), connections - 2);
  EXPECT_THAT(printer_->bulkOutTransfers(), ElementsAre(TextBytes("hello")));
}

TEST_F(QorvaneHandlesTest, BadHandlesBuffersAndLengthsFailWithoutReachingTheDevice) {
  const QXHANDLE out = UsbOpenBulk3("PIPE01", path_.c_str());
  const QXHANDLE in = UsbOpenBulk3("PIPE02", path_.c_str());
  ASSERT_NE(out, QX_INVALID_HANDLE);
  ASSERT_NE(in, QX_INVALID_HANDLE);
  char buffer[4] = {};
  // Covers the invalid-handle value, zero, a negative value and a large value that was never
  // issued. Each call fails and resets a count preset to 9.
  for (QXHANDLE bad : {QX_INVALID_HANDLE, QXHANDLE{0}, QXHANDLE{-7}, QXHANDLE{0x7FFFFFF0}}) {
    uint32_t count = 9;
    EXPECT_EQ(UsbWriteFile(bad, buffer, sizeof buffer, &count), 0) << bad;
    EXPECT_EQ(count, 0u) << bad;
    count = 9;
    EXPECT_EQ(UsbReadFile(bad, buffer, sizeof buffer, &count), 0) << bad;
    EXPECT_EQ(count, 0u) << bad;
    EXPECT_EQ(UsbCloseHandle(bad), 0) << bad;
  }
  // A null buffer with a nonzero size fails on both a write and a read.
  uint32_t count = 9;
  EXPECT_EQ(UsbWriteFile(out, nullptr, 4, &count), 0);
  EXPECT_EQ(count, 0u);
  count = 9;
  EXPECT_EQ(UsbReadFile(in, nullptr, 4, &count), 0);
  EXPECT_EQ(count, 0u);
  // More than one transfer carries: refused before a byte past the buffer is read.
  count = 9;
  EXPECT_EQ(UsbWriteFile(out, buffer, 0xFFFFFFFFu, &count), 0);
  EXPECT_EQ(count, 0u);
  // Nothing from the refused calls reached the device.
  EXPECT_TRUE(printer_->bulkOutTransfers().empty());
  EXPECT_NE(UsbCloseHandle(out), 0);
  EXPECT_NE(UsbCloseHandle(in), 0);
}

}  // namespace
}  // namespace qx::testing
