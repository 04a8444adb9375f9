// Tests of model 2600's command set against a scripted printer: the library is attached and the printer
// registered as a search would. Direct operations run on `link`, opened on pipes 1 and 2 by Open();
// the self-contained ones open links of their own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "fendral.h"
#include "link/link_test_fixture.h"
#include "link/model2600/usb_printer2600.h"
#include "link/usb_printer_ctrl_base_mtx.h"

namespace qx::testing {

class Printer2600LinkTest : public AttachedLinkTest {
 protected:
  using Bytes = std::vector<uint8_t>;
  static constexpr uint16_t kProductId2600 = 0x0050;

  void SetUp() override {
    AttachedLinkTest::SetUp();
    QXUXInit();
    family = std::make_shared<sim::ScriptedFamily>();
    auto function = AddPrinter("C26001", kProductId2600, family);
    ASSERT_TRUE(function);
    usbNo = printctl::RegisterDevicePath(function->devicePath().c_str(), function->hardwareId().c_str());
    ASSERT_GE(usbNo, 0);
    device = function;
    id.usbNo = static_cast<int16_t>(usbNo);
    id.printerID = 50;
  }

  void TearDown() override {
    link.reset();
    AttachedLinkTest::TearDown();
  }

  void Open() {
    link = std::make_unique<printctl::CUSBPrinterCtrlBaseMtx>(static_cast<int16_t>(usbNo));
    ASSERT_TRUE(link->SetPipes(1, 2));
    ASSERT_TRUE(link->OpenBulk(printctl::g_interfaceName.load()));
  }

  // `head`, then `length` bytes in all, the rest `fill`.
  static Bytes Reply(std::initializer_list<uint8_t> head, size_t length, uint8_t fill = 0) {
    Bytes reply(head);
    reply.resize(length, fill);
    return reply;
  }
  // An item-query reply of `length` bytes whose values (from byte 4) are `values`.
  static Bytes ItemReply(std::initializer_list<uint8_t> values, size_t length) {
    Bytes reply{0xE4, 0x47, 0x44, 0x30};
    reply.insert(reply.end(), values);
    reply.resize(length, 0);
    return reply;
  }

  std::vector<Bytes> Sent() const { return device->bulkOutTransfers(); }

  std::shared_ptr<sim::ScriptedFamily> family;
  std::shared_ptr<sim::DeviceFunction> device;
  int32_t usbNo = -1;
  QXDIDinfo id{};
  std::unique_ptr<printctl::CUSBPrinterCtrlBaseMtx> link;
  printctl::CUSBPrinter2600 printer;
};

}  // namespace qx::testing
