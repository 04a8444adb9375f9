// Closing a handle of a simulated printer frees the printer before the close returns, as closing a
// real device's handle does: another process that opens it right after is let in.
#include <gtest/gtest.h>

#include <string>

#include "qorvane.h"
#include "sim/testing/sim_fixture.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {
namespace {

class SimCloseTest : public SimulatorTest {};

TEST_F(SimCloseTest, AClosedHandleHasFreedThePrinterWhenTheCloseReturns) {
  const std::shared_ptr<sim::DeviceFunction> printer = AddPrinter("SER001", 0x0101);
  ASSERT_NE(printer, nullptr);
  const std::string path = PrinterPath("SER001", 0x0101);
  // The simulator's side of a close runs on a thread of its own: only a close that waits for it
  // finds the printer free every time.
  int stillHeld = 0;
  for (int turn = 0; turn < 50; ++turn) {
    {
      ScopedHandle out(UsbOpenBulk3("PIPE01", path.c_str()));
      ASSERT_TRUE(out.valid()) << "turn " << turn;
      ASSERT_TRUE(printer->held());
    }
    if (printer->held()) ++stillHeld;
  }
  EXPECT_EQ(0, stillHeld) << "closes that returned with the printer still held";
}

}  // namespace
}  // namespace qx::testing
