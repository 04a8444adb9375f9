// A caller's thread cancelled while the search or a print waits in a transfer to the printer: the
// process goes on, the thread ends once the export has returned, and the printer is listed and prints
// as before, in the cancelled thread's process and in another.
#include <gtest/gtest.h>

#include <memory>

#include "api/cancelled_caller_test_support.h"
#include "api/query/query_exports_test_fixture.h"

namespace qx::testing {
namespace {

class CancelledCallerTest : public QueryExportsTest {
 protected:
  // A unit of the 23 family as the search lists it, and its device.
  CancelledCallerPrinter AddUnit23(std::shared_ptr<sim::DeviceFunction>* device) {
    EXPECT_TRUE(Add23("C23001", 2100));
    const QXDIDinfo found = Found("C23001");
    *device = Function("C23001");
    return {found.usbNo, found.printerID, 100, 0, "C23001"};
  }
};

TEST_F(CancelledCallerTest, ASearchCancelledInItsTransferEndsWhenItReturns) {
  std::shared_ptr<sim::DeviceFunction> device;
  const CancelledCallerPrinter printer = AddUnit23(&device);
  ASSERT_GE(printer.usbNo, 0);
  ASSERT_TRUE(device);
  const int code = RunCancelledCaller("CancelsASearchHeldInATransfer", printer, *device);
  EXPECT_EQ(kCancelledCallerSound, code) << DescribeCancelledCaller(code);
  EXPECT_EQ(printer.usbNo, Found("C23001").usbNo);
}

TEST_F(CancelledCallerTest, APrintCancelledInItsTransferLeavesNoJobBehind) {
  std::shared_ptr<sim::DeviceFunction> device;
  const CancelledCallerPrinter printer = AddUnit23(&device);
  ASSERT_GE(printer.usbNo, 0);
  ASSERT_TRUE(device);
  const int code = RunCancelledCaller("CancelsAPrintHeldInATransfer", printer, *device);
  EXPECT_EQ(kCancelledCallerSound, code) << DescribeCancelledCaller(code);
  EXPECT_EQ(printer.usbNo, Found("C23001").usbNo);
}

}  // namespace
}  // namespace qx::testing
