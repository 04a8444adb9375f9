// The libusb back end against a printer of the 23 family emulated below libusb (umockdev): what goes
// through Qorvane crosses libusb, the emulated kernel interface and back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/last_error.h"
#include "platform/testing/isolated_env.h"
#include "qorvane.h"
#include "sim/device_id_answer.h"
#include "sim/family23/family23.h"
#include "sim/virtual_device.h"
#include "usbif/testing/emulated_usb_printer.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {
namespace {

using EmulatedBytes = std::vector<uint8_t>;

// Each test is skipped unless umockdev's preload library is loaded. Each test also clears
// QX_USB_SIM and builds one 23-family printer function from a fixed printer id; PlugIn wraps that
// function in a fresh virtual device and emulated printer.
class LibusbEmulatedTest : public IsolatedTest {
 protected:
  void SetUp() override {
    if (!EmulatedUsbPrinter::Available()) {
      GTEST_SKIP() << "umockdev's preload library is not loaded (run under umockdev-wrapper)";
    }
    ::unsetenv("QX_USB_SIM");
    family_ = std::make_shared<sim::Family23>(sim::Printer23Config::ForPrinterId(2121).value());
    spec_ = sim::MakeFunctionSpec23(family_);
  }
  // Only the unplug test sets the timeout variable; clearing it here keeps later tests on the
  // default bound.
  void TearDown() override { ::unsetenv("QX_USB_TRANSFER_TIMEOUT_MS"); }
  // The printer plugged in with `serial` (none: empty).
  void PlugIn(const std::string& serial, uint8_t printerInterface = 0) {
    // An empty serial gives the virtual device the name "-", while the emulated printer gets the
    // empty serial and so reports none.
    device_ = std::make_unique<sim::VirtualDevice>(sim::DeviceSpec{serial.empty() ? "-" : serial, {spec_}});
    printer_ = std::make_unique<EmulatedUsbPrinter>(device_->function(0), spec_.vendorId, spec_.productId, serial,
                                                    printerInterface);
  }
  // Lower-case four-digit hex ids, the instance, then a fixed class suffix. For example, vendor
  // 0x1234 gives "vid_1234".
  std::string ExpectedPath(const std::string& instance) const {
    char ids[24];
    std::snprintf(ids, sizeof ids, "vid_%04x&pid_%04x", spec_.vendorId, spec_.productId);
    return std::string("\\\\?\\usb#") + ids + "#" + instance + "#{5c1e0b27-94ad-4f63-b8d2-e07a31c96f45}";
  }

  std::shared_ptr<sim::Family23> family_;
  sim::FunctionSpec spec_;
  std::unique_ptr<sim::VirtualDevice> device_;
  std::unique_ptr<EmulatedUsbPrinter> printer_;
};

TEST_F(LibusbEmulatedTest, SearchFindsEachPrinterInterfaceByItsSerialOrElseItsPort) {
  const struct {
    std::string serial;
    uint8_t printerInterface;
  } cases[] = {{"C23001", 0}, {"", 0}, {"C23005", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial + " interface " + std::to_string(c.printerInterface));
    PlugIn(c.serial, c.printerInterface);
    // The serial, or the port path when there is none, then "&" and the interface number. For
    // example "C23005" on interface 1 gives "C23005&1".
    const std::string instance =
        (c.serial.empty() ? printer_->portPath() : c.serial) + "&" + std::to_string(c.printerInterface);
    // The composite device's other interface is no printer's.
    ASSERT_EQ(UsbGetDeviceNum(), 1);
    char hardwareId[QX_USB_PATH_BUFFER] = {};
    char path[QX_USB_PATH_BUFFER] = {};
    EXPECT_EQ(UsbGetDeviceInfo(0, hardwareId, path), 1);
    char expectedId[40];
    // The hardware id uses upper-case hex, unlike the lower-case path.
    std::snprintf(expectedId, sizeof expectedId, "USB\\VID_%04X&PID_%04X&REV_0100", spec_.vendorId, spec_.productId);
    EXPECT_STREQ(hardwareId, expectedId);
    EXPECT_EQ(path, ExpectedPath(instance));
    {
      // The device-ID request names the printer's interface.
      ScopedHandle control(UsbOpenCont3(path));
      ASSERT_TRUE(control.valid());
      uint8_t id[256] = {};
      uint32_t returned = 0;
      // The device-ID answer only matches if the request's index carried the printer's interface
      // number, here 0 or 1.
      EXPECT_EQ(UsbDeviceIoControl(control.get(), 0, nullptr, 0, id, sizeof id, &returned), 1);
      EXPECT_EQ(EmulatedBytes(id, id + returned), sim::DeviceIdBytes(spec_.deviceId));
    }
    // Removing the printer drops the count to 0, so each case starts from an empty bus.
    printer_.reset();
    EXPECT_EQ(UsbGetDeviceNum(), 0);
  }
}

TEST_F(LibusbEmulatedTest, StatusReadCrossesTheControlChannelAndBothPipes) {
  family_->SetDeckStatus(1, {0x30, 0x00, 0x40, 0x00, 0x12, 0x34});
  family_->SetDeckStatus(2, {0x50, 0x00, 0x00, 0x09, 0x07, 0x0F});
  family_->SetJob(0x0102, {{{0x80, 0xA0, 0x20, 0x00}, 1}});
  PlugIn("C23001");
  const std::string path = ExpectedPath("C23001&0");
  {
    ScopedHandle control(UsbOpenCont3(path.c_str()));
    ASSERT_TRUE(control.valid());
    // Opening just the control channel already claims the interface and detaches the kernel's
    // driver.
    EXPECT_FALSE(printer_->kernelDriverBound());
    // The device ID as the printer sends it, its length field first.
    uint8_t id[256] = {};
    uint32_t returned = 0;
    ASSERT_EQ(UsbDeviceIoControl(control.get(), 0, nullptr, 0, id, sizeof id, &returned), 1);
    EXPECT_EQ(EmulatedBytes(id, id + returned), sim::DeviceIdBytes(spec_.deviceId));

    // Pipes open beside the control channel share its claim of the interface.
    ScopedHandle out(UsbOpenBulk3("PIPE01", path.c_str()));
    ScopedHandle in(UsbOpenBulk3("PIPE02", path.c_str()));
    ASSERT_TRUE(out.valid());
    ASSERT_TRUE(in.valid());
    const EmulatedBytes ask = {0x1B, 0x56, 0x31, 0x30, 0x01, 0x02};
    uint32_t written = 0;
    ASSERT_TRUE(plat::WriteFile(out.get(), ask.data(), static_cast<uint32_t>(ask.size()), &written));
    EXPECT_EQ(written, ask.size());
    uint8_t reply[64] = {};
    uint32_t got = 0;
    ASSERT_TRUE(plat::ReadFile(in.get(), reply, sizeof reply, &got));
    // The reply carries the job's four bytes and both deck statuses exactly as set at the start of
    // the test.
    const EmulatedBytes expected = {0xE4, 0x56, 0x31, 0x30, 0x01, 0x02, 0x00, 0x00, 0x80, 0xA0, 0x20, 0x00, 0x00,
                                    0x00, 0x30, 0x00, 0x40, 0x00, 0x12, 0x34, 0x50, 0x00, 0x00, 0x09, 0x07, 0x0F};
    EXPECT_EQ(EmulatedBytes(reply, reply + got), expected);
    // A pipe does not stand in for another, nor the control channel for a pipe.
    EXPECT_FALSE(plat::ReadFile(out.get(), reply, sizeof reply, &got));
    EXPECT_FALSE(plat::WriteFile(control.get(), ask.data(), static_cast<uint32_t>(ask.size()), &written));
    // The control channel and both pipes shared one claim, so there was only one detach.
    EXPECT_EQ(printer_->kernelDriverDetaches(), 1);
  }
  // The last close gives the interface back to the kernel's driver.
  EXPECT_TRUE(printer_->kernelDriverBound());
  ScopedHandle again(UsbOpenBulk3("PIPE01", path.c_str()));
  EXPECT_TRUE(again.valid());
  // Reopening after the release makes a new claim, and with it a second detach.
  EXPECT_EQ(printer_->kernelDriverDetaches(), 2);
}

TEST_F(LibusbEmulatedTest, HandlesOpenedAndClosedFromManyThreadsShareOneClaim) {
  PlugIn("C23004");
  const std::string path = ExpectedPath("C23004&0");
  // 4 threads × 15 rounds make 60 open/close pairs. All of them must succeed, since claims are
  // made and released under one lock and no open meets an interface that is still being released.
  constexpr int kThreads = 4, kRounds = 15;
  std::vector<std::future<int>> opened;
  for (int t = 0; t < kThreads; ++t) {
    opened.push_back(std::async(std::launch::async, [&] {
      int count = 0;
      for (int i = 0; i < kRounds; ++i) {
        ScopedHandle h(UsbOpenBulk3("PIPE01", path.c_str()));
        count += h.valid() ? 1 : 0;
      }
      return count;
    }));
  }
  for (auto& f : opened) EXPECT_EQ(f.get(), kRounds);
  // Every claim was given back: the kernel's driver holds the interface again.
  EXPECT_TRUE(printer_->kernelDriverBound());
  // Threads may overlap on one claim or each make a fresh one, so only a lower bound holds.
  EXPECT_GE(printer_->kernelDriverDetaches(), 1);
}

TEST_F(LibusbEmulatedTest, APrinterAnotherProgramHasClaimedIsBusyUntilItLetsGo) {
  PlugIn("C23007");
  const std::string path = ExpectedPath("C23007&0");
  {
    // A null pipe opens the control channel, as the "control" label shows. Both it and PIPE01 must
    // fail with Busy while the other program holds the interface.
    const auto other = printer_->ClaimAsAnotherProgram();
    ASSERT_TRUE(other->held());
    for (const char* pipe : {static_cast<const char*>(nullptr), "PIPE01"}) {
      plat::SetLastError(plat::LastError::None);
      EXPECT_EQ(UsbOpenBulk3(pipe, path.c_str()), QX_INVALID_HANDLE) << (pipe ? pipe : "control");
      EXPECT_EQ(plat::GetLastError(), plat::LastError::Busy) << (pipe ? pipe : "control");
    }
    // A printer that is not there is not busy.
    EXPECT_EQ(UsbOpenCont3(ExpectedPath("C23999&0").c_str()), QX_INVALID_HANDLE);
    EXPECT_EQ(plat::GetLastError(), plat::LastError::NotFound);
  }
  ScopedHandle control(UsbOpenCont3(path.c_str()));
  EXPECT_TRUE(control.valid());
  // Once the other program's claim is gone with its scope, the open succeeds and the last error is
  // reset to None.
  EXPECT_EQ(plat::GetLastError(), plat::LastError::None);
}

TEST_F(LibusbEmulatedTest, AReadTheDeviceNeverAnswersEndsAtTheTransferBound) {
  const DevicesOwnTransferBound ownBound;
  PlugIn("C23002");
  ScopedHandle in(UsbOpenBulk3("PIPE02", ExpectedPath("C23002&0").c_str()));
  ASSERT_TRUE(in.valid());
  uint8_t reply[16];
  // `got` starts at 7, so the check proves the failed read writes 0.
  uint32_t got = 7;
  EXPECT_FALSE(plat::ReadFile(in.get(), reply, sizeof reply, &got));
  EXPECT_EQ(got, 0u);
  // The pipe stays usable after its timed-out transfer.
  family_->SetJob(0x0001, {{{0x80, 0x00, 0x00, 0x00}, 1}});
  ScopedHandle out(UsbOpenBulk3("PIPE01", ExpectedPath("C23002&0").c_str()));
  const EmulatedBytes ask = {0x1B, 0x56, 0x31, 0x30, 0x00, 0x01};
  uint32_t written = 0;
  ASSERT_TRUE(plat::WriteFile(out.get(), ask.data(), static_cast<uint32_t>(ask.size()), &written));
  EXPECT_TRUE(plat::ReadFile(in.get(), reply, sizeof reply, &got));
  EXPECT_GT(got, 0u);
}

TEST_F(LibusbEmulatedTest, UnpluggingMidReadEndsTheReadWithAnErrorLongBeforeItsBound) {
  // About a hundred seconds of real time at the test's clock scale.
  ::setenv("QX_USB_TRANSFER_TIMEOUT_MS", "10000000", 1);
  PlugIn("C23003");
  const std::string path = ExpectedPath("C23003&0");
  ScopedHandle in(UsbOpenBulk3("PIPE02", path.c_str()));
  ScopedHandle control(UsbOpenCont3(path.c_str()));
  ASSERT_TRUE(in.valid());
  ASSERT_TRUE(control.valid());
  auto read = std::async(std::launch::async, [&] {
    uint8_t reply[16];
    uint32_t got = 7;
    const bool ok = plat::ReadFile(in.get(), reply, sizeof reply, &got);
    return std::make_pair(ok, got);
  });
  // The read is still blocked after 200 ms, so the unplug below lands mid-transfer.
  ASSERT_EQ(read.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  printer_->Unplug();
  ASSERT_EQ(read.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  const auto [ok, got] = read.get();
  EXPECT_FALSE(ok);
  EXPECT_EQ(got, 0u);
  // The handles left on the gone device fail too, and close cleanly.
  uint8_t id[256];
  // The value 9 proves the failed control call resets the count to 0.
  uint32_t returned = 9;
  EXPECT_EQ(UsbDeviceIoControl(control.get(), 0, nullptr, 0, id, sizeof id, &returned), 0);
  EXPECT_EQ(returned, 0u);
  // The gone device is neither listed nor openable.
  EXPECT_EQ(UsbGetDeviceNum(), 0);
  EXPECT_EQ(UsbOpenCont3(path.c_str()), QX_INVALID_HANDLE);
}

TEST_F(LibusbEmulatedTest, APrinterPluggedBackInOpensWhileHandlesOnItsGoneSelfAreStillOpen) {
  PlugIn("C23006");
  const std::string path = ExpectedPath("C23006&0");
  // The handles are optional so they can be closed at a chosen point while the new device's
  // handles are open.
  std::optional<ScopedHandle> oldControl(std::in_place, UsbOpenCont3(path.c_str()));
  std::optional<ScopedHandle> oldOut(std::in_place, UsbOpenBulk3("PIPE01", path.c_str()));
  ASSERT_TRUE(oldControl->valid());
  ASSERT_TRUE(oldOut->valid());
  // Out and in again under the same serial, so the same path, the old handles still unclosed.
  printer_.reset();
  PlugIn("C23006");
  {
    // The stored claim belongs to another device, so Open drops it from the map and claims the new
    // device afresh.
    ScopedHandle control(UsbOpenCont3(path.c_str()));
    ASSERT_TRUE(control.valid());
    uint8_t id[256] = {};
    uint32_t returned = 0;
    EXPECT_EQ(UsbDeviceIoControl(control.get(), 0, nullptr, 0, id, sizeof id, &returned), 1);
    EXPECT_EQ(EmulatedBytes(id, id + returned), sim::DeviceIdBytes(spec_.deviceId));
    // The old handles stay on the gone device, and closing them takes nothing from the new one.
    uint32_t written = 5;
    const uint8_t byte = 0x1B;
    EXPECT_FALSE(plat::WriteFile(oldOut->get(), &byte, 1, &written));
    EXPECT_EQ(written, 0u);
    // A closing channel erases the map entry only if the entry is still its own claim, so the new
    // device's claim survives. The reopen and device-ID read below prove it.
    oldOut.reset();
    oldControl.reset();
    ScopedHandle out(UsbOpenBulk3("PIPE01", path.c_str()));
    ASSERT_TRUE(out.valid());
    EXPECT_EQ(UsbDeviceIoControl(control.get(), 0, nullptr, 0, id, sizeof id, &returned), 1);
    // Only the new device's claim has detached its kernel driver, once.
    EXPECT_EQ(printer_->kernelDriverDetaches(), 1);
  }
  // The last handle on the new device closed with the scope, so the interface went back to the
  // kernel's driver.
  EXPECT_TRUE(printer_->kernelDriverBound());
}

}  // namespace
}  // namespace qx::testing
