// A caller's thread cancelled while it is in the search or a print, held in a transfer to the printer
// or at any moment of the call: the process goes on, the thread ends once the export has returned, and
// the printer is listed and prints as before in the cancelled thread's process, and is listed in another.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>

#include "api/cancelled_caller_test_support.h"
#include "api/query/query_exports_test_fixture.h"

namespace qx::testing {
namespace {

class CancelledCallerTest : public QueryExportsTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(CancelledCallerTest, TheThreadEndsAfterTheExportAndThePrinterServesOn) {
  ASSERT_TRUE(Add23("C23001", 2100));
  const QXDIDinfo found = Found("C23001");
  ASSERT_GE(found.usbNo, 0);
  const std::shared_ptr<sim::DeviceFunction> device = Function("C23001");
  ASSERT_TRUE(device);
  const int code = RunCancelledCaller(kCancelledCallerCases[GetParam()],
                                      {found.usbNo, found.printerID, 100, 0, "C23001"}, *device);
  EXPECT_EQ(0, code) << DescribeCancelledCaller(code);
  EXPECT_EQ(found.usbNo, Found("C23001").usbNo);
}

INSTANTIATE_TEST_SUITE_P(Calls, CancelledCallerTest, ::testing::Range<size_t>(0, std::size(kCancelledCallerCases)),
                         CancelledCallerCaseName);

}  // namespace
}  // namespace qx::testing
