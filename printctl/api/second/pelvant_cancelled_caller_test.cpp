// A caller's thread cancelled while it is in the second build's search or a print on an R85, held in a
// transfer to the printer or at any moment of the call: the process goes on, the thread ends once the
// export has returned, and the R85 is listed and prints as before.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>

#include "api/cancelled_caller_test_support.h"
#include "api/second/pelvant_exports_test_fixture.h"

namespace qx::testing {
namespace {

class PelvantCancelledCallerTest : public PelvantExportsTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(PelvantCancelledCallerTest, TheThreadEndsAfterTheExportAndTheR85ServesOn) {
  ASSERT_TRUE(Add23("C85001", 35));
  const QXDIDinfo found = Found("C85001");
  ASSERT_GE(found.usbNo, 0);
  const std::shared_ptr<sim::DeviceFunction> device = Function("C85001");
  ASSERT_TRUE(device);
  const int code = RunCancelledCaller(kCancelledCallerCases[GetParam()],
                                      {found.usbNo, found.printerID, 103, 103, "C85001"}, *device);
  EXPECT_EQ(0, code) << DescribeCancelledCaller(code);
  EXPECT_EQ(found.usbNo, Found("C85001").usbNo);
}

INSTANTIATE_TEST_SUITE_P(Calls, PelvantCancelledCallerTest,
                         ::testing::Range<size_t>(0, std::size(kCancelledCallerCases)), CancelledCallerCaseName);

}  // namespace
}  // namespace qx::testing
