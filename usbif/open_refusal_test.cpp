// Every open says why it failed through the thread's last error: a printer another process holds is
// told apart from one that is absent or fails, and an open that succeeds clears what an earlier one
// left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/last_error.h"
#include "platform/testing/child_process.h"
#include "qorvane.h"
#include "sim/fault.h"
#include "sim/testing/sim_fixture.h"
#include "sim/wire_protocol.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {
namespace {

using plat::LastError;

// Opens the control channel of the printer at args[0], signals args[1] and keeps it until args[2] is
// signalled.
QX_CHILD_BODY(HoldsTheControlChannel) {
  ScopedHandle control(UsbOpenCont3(args.at(0).c_str()));
  if (!control.valid()) return 1;
  Signal::FromArg(args.at(1)).Notify();
  return Signal::FromArg(args.at(2)).WaitFor(60000) ? 0 : 2;
}

class OpenRefusalTest : public SimulatorTest {
 protected:
  // The last error `open` leaves, after an open that left `before`; the open's handle is closed.
  static LastError AfterOpen(const std::function<QXHANDLE()>& open, LastError before) {
    plat::SetLastError(before);
    ScopedHandle h(open());
    const LastError error = plat::GetLastError();
    EXPECT_EQ(h.valid(), error == LastError::None);
    return error;
  }
};

TEST_F(OpenRefusalTest, APrinterHeldByAnotherProcessIsBusyNotAbsentOrFailed) {
  ASSERT_NE(AddPrinter("H00001", 0x0101), nullptr);  // index 0
  const auto refusing = AddPrinter("H00002", 0x0101);
  ASSERT_NE(refusing, nullptr);
  refusing->InjectFault({.kind = sim::FaultKind::FailedOpen, .targets = sim::kOnOpen});
  sim::FunctionSpec noPipes;
  noPipes.endpoints = {sim::wire::kControl};
  ASSERT_NE(simulator().AddDevice({"H00003", {noPipes}}), nullptr);
  const std::string held = PrinterPath("H00001", 0x0101), failing = PrinterPath("H00002", 0x0101),
                    controlOnly = PrinterPath("H00003", 0x0101), absent = PrinterPath("H00009", 0x0101);

  Signal opened, release;
  ChildProcess holder("HoldsTheControlChannel", {held, opened, release});
  ASSERT_TRUE(opened.WaitFor(20000));
  struct Case {
    const char* what;
    std::function<QXHANDLE()> open;
    LastError expected;
  };
  const Case cases[] = {
      {"held, its control channel", [&] { return UsbOpenCont3(held.c_str()); }, LastError::Busy},
      {"held, a pipe the holder has not opened", [&] { return UsbOpenBulk3("PIPE01", held.c_str()); },
       LastError::Busy},
      {"held, by index", [&] { return UsbOpenBulk("PIPE02", 0); }, LastError::Busy},
      {"held, by index with its path", [&] { return UsbOpenCont2(0, nullptr); }, LastError::Busy},
      {"absent", [&] { return UsbOpenCont3(absent.c_str()); }, LastError::NotFound},
      {"no such index", [&] { return UsbOpenCont(7); }, LastError::NotFound},
      {"no such pipe", [&] { return UsbOpenBulk3("PIPE01", controlOnly.c_str()); }, LastError::NotFound},
      {"refusing every open", [&] { return UsbOpenBulk3("PIPE01", failing.c_str()); }, LastError::Failed},
      {"free", [&] { return UsbOpenCont3(controlOnly.c_str()); }, LastError::None},
  };
  for (const Case& c : cases) {
    // Each answer is the open's own, whatever the one before it was.
    for (LastError before : {LastError::None, LastError::Busy, LastError::NotFound}) {
      EXPECT_EQ(c.expected, AfterOpen(c.open, before)) << c.what << ", after " << static_cast<int>(before);
    }
  }

  release.Notify();
  ASSERT_EQ(0, holder.Wait());
  EXPECT_EQ(LastError::None, AfterOpen([&] { return UsbOpenBulk3("PIPE01", held.c_str()); }, LastError::Busy));
}

}  // namespace
}  // namespace qx::testing
