// Tests of model 2600's command set against a scripted printer (product id 0x0050, printer id 50).
#pragma once

#include "link/binary/usb_printer_binary_test_fixture.h"
#include "link/model2600/usb_printer2600.h"

namespace qx::testing {

class Printer2600LinkTest : public BinaryPrinterLinkTest<printctl::CUSBPrinter2600> {
 protected:
  static constexpr uint16_t kProductId2600 = 0x0050;
  Printer2600LinkTest() : BinaryPrinterLinkTest("C26001", kProductId2600, 50) {}
};

}  // namespace qx::testing
