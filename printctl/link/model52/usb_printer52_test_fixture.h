// Tests of model 52's command set against a scripted printer: the library is attached and the printer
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
#include "link/model52/usb_printer52.h"
#include "link/usb_printer_ctrl_base_mtx.h"

namespace qx::testing {

class Printer52LinkTest : public AttachedLinkTest {
 protected:
  using Bytes = std::vector<uint8_t>;
  static constexpr uint16_t kProductId52 = 0x0045;

  void SetUp() override {
    AttachedLinkTest::SetUp();
    QXUXInit();
    family = std::make_shared<sim::ScriptedFamily>();
    auto function = AddPrinter("C52001", kProductId52, family);
    ASSERT_TRUE(function);
    usbNo = printctl::RegisterDevicePath(function->devicePath().c_str(), function->hardwareId().c_str());
    ASSERT_GE(usbNo, 0);
    device = function;
    id.usbNo = static_cast<int16_t>(usbNo);
    id.printerID = 45;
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

  // An item-query reply of `length` bytes whose values (from byte 4) are `values`.
  static Bytes ItemReply(std::initializer_list<uint8_t> values, size_t length) {
    Bytes reply{0xE4, 0x47, 0x44, 0x30};
    reply.insert(reply.end(), values);
    reply.resize(length, 0);
    return reply;
  }
  // A memory read's reply: the head, the area letter, the status, 16 bytes the library passes over
  // (not zero, so that reading them as data shows), then `data`.
  static Bytes MemoryReply(uint8_t area, const Bytes& data, uint8_t status = 0) {
    Bytes reply{0xE4, 0x61, 0x36, 0x36, area, status};
    reply.resize(22, 0xA5);
    reply.insert(reply.end(), data.begin(), data.end());
    return reply;
  }

  std::vector<Bytes> Sent() const { return device->bulkOutTransfers(); }

  std::shared_ptr<sim::ScriptedFamily> family;
  std::shared_ptr<sim::DeviceFunction> device;
  int32_t usbNo = -1;
  QXDIDinfo id{};
  std::unique_ptr<printctl::CUSBPrinterCtrlBaseMtx> link;
  printctl::CUSBPrinter52 printer;
};

}  // namespace qx::testing
