// A caller's thread cancelled while it is in the search or a print, held in a transfer to the printer
// or at any moment of the call: the process goes on, the thread ends once the export has returned, and
// the printer is listed and prints as before in the cancelled thread's process, and is listed in another.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>

#include "api/cancelled_caller_test_support.h"
#include "api/query/query_exports_test_fixture.h"
#include "profile/build_profile.h"

namespace qx::testing {
namespace {

constexpr const char* kCancelledCallerSerial = printctl::BuildProfile::kIsSecond ? "C85001" : "C23001";

class CancelledCallerTest : public QueryExportsTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(CancelledCallerTest, TheThreadEndsAfterTheExportAndThePrinterServesOn) {
  const ListedUnit& unit = kListedUnit;
  ASSERT_TRUE(Add23(kCancelledCallerSerial, unit.printerId));
  const QXDIDinfo found = Found(kCancelledCallerSerial);
  ASSERT_GE(found.usbNo, 0);
  const std::shared_ptr<sim::DeviceFunction> device = Function(kCancelledCallerSerial);
  ASSERT_TRUE(device);
  const int code = RunCancelledCaller(kCancelledCallerCases[GetParam()],
                                      {found.usbNo, found.printerID, unit.paramsVersion, unit.effectVersion,
                                       kCancelledCallerSerial},
                                      *device);
  EXPECT_EQ(0, code) << DescribeCancelledCaller(code);
  EXPECT_EQ(found.usbNo, Found(kCancelledCallerSerial).usbNo);
}

INSTANTIATE_TEST_SUITE_P(Calls, CancelledCallerTest, ::testing::Range<size_t>(0, std::size(kCancelledCallerCases)),
                         CancelledCallerCaseName);

}  // namespace
}  // namespace qx::testing
