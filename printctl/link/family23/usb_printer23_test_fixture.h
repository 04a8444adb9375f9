// Tests of the 23 family's command set against a scripted printer: the library is attached, the
// printer registered as a search would, and a link to it holds the bulk pipes open.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "profile/build_exports.h"
#include "link/family23/usb_printer23.h"
#include "link/link_test_fixture.h"
#include "link/usb_printer_ctrl_base_mtx.h"
#include "platform/clock.h"

namespace qx::testing {

using Bytes = std::vector<uint8_t>;

// `head`, then `length` bytes in all, the rest `fill`.
inline Bytes MakeReply(std::initializer_list<uint8_t> head, size_t length, uint8_t fill = 0) {
  Bytes reply(head);
  reply.resize(length, fill);
  return reply;
}

// Another time scale for the life of the object; the scale before comes back afterwards.
class ClockScale {
 public:
  explicit ClockScale(uint32_t scale) : old_(std::getenv("QX_TIME_SCALE") ? std::getenv("QX_TIME_SCALE") : "") {
    setenv("QX_TIME_SCALE", std::to_string(scale).c_str(), 1);
    plat::ReloadTimeScale();
  }
  ~ClockScale() {
    if (old_.empty()) {
      unsetenv("QX_TIME_SCALE");
    } else {
      setenv("QX_TIME_SCALE", old_.c_str(), 1);
    }
    plat::ReloadTimeScale();
  }
  ClockScale(const ClockScale&) = delete;
  ClockScale& operator=(const ClockScale&) = delete;

 private:
  std::string old_;
};

// Unscaled time, so that a test can tell a wait of the code from the latency of the simulator's socket.
class UnscaledClock : public ClockScale {
 public:
  UnscaledClock() : ClockScale(1) {}
};

class Printer23LinkTest : public AttachedLinkTest {
 protected:
  static constexpr const char* kSerial = "C23001";

  void SetUp() override {
    AttachedLinkTest::SetUp();
    QXUXInit();
    family = std::make_shared<sim::ScriptedFamily>();
    usbNo = AddRegisteredPrinter(kSerial, family);
    ASSERT_GE(usbNo, 0);
    device = Function(kSerial);
    ASSERT_TRUE(device);
    link = std::make_unique<printctl::CUSBPrinterCtrlBaseMtx>(static_cast<int16_t>(usbNo));
    ASSERT_TRUE(link->OpenBulk(printctl::g_interfaceName.load()));
  }

  void TearDown() override {
    link.reset();
    AttachedLinkTest::TearDown();
  }

  std::vector<Bytes> Sent() const { return device->bulkOutTransfers(); }

  std::shared_ptr<sim::ScriptedFamily> family;
  std::shared_ptr<sim::DeviceFunction> device;
  int32_t usbNo = -1;
  std::unique_ptr<printctl::CUSBPrinterCtrlBaseMtx> link;
  printctl::CUSBPrinter23 printer;
};

}  // namespace qx::testing
