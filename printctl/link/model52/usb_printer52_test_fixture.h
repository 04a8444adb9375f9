// Tests of model 52's command set against a scripted printer (product id 0x0045, printer id 45).
#pragma once

#include "link/model2600/usb_printer_binary_test_fixture.h"
#include "link/model52/usb_printer52.h"

namespace qx::testing {

class Printer52LinkTest : public BinaryPrinterLinkTest<printctl::CUSBPrinter52> {
 protected:
  static constexpr uint16_t kProductId52 = 0x0045;
  Printer52LinkTest() : BinaryPrinterLinkTest("C52001", kProductId52, 45) {}

  // A memory read's reply: the head, the area letter, the status, 16 bytes the library passes over
  // (not zero, so that reading them as data shows), then `data`.
  static Bytes MemoryReply(uint8_t area, const Bytes& data, uint8_t status = 0) {
    Bytes reply{0xE4, 0x61, 0x36, 0x36, area, status};
    reply.resize(22, 0xA5);
    reply.insert(reply.end(), data.begin(), data.end());
    return reply;
  }
};

}  // namespace qx::testing
