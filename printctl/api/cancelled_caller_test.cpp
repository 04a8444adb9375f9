// A caller's thread cancelled while it is in the search or a print, held in a transfer to the printer
// or at any moment of the call: the process goes on, the thread ends once the export has returned, and
// the printer is listed and prints as before in the cancelled thread's process, and is listed in another.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>

#include "api/cancelled_caller_test_support.h"
#include "api/query/query_exports_test_fixture.h"
#include "build_profile.h"

namespace qx::testing {
namespace {

// A printer of the family each build's search lists (the second build's only the R85 line), and the
// versions of the records its prints carry.
struct CancelledCallerUnit {
  const char* serial;
  int printerId;
  uint32_t paramsVersion;
  uint32_t effectVersion;  // 0: no effect record
};
constexpr CancelledCallerUnit kCancelledCallerUnit = printctl::BuildProfile::kIsSecond
                                                         ? CancelledCallerUnit{"C85001", 35, 103, 103}
                                                         : CancelledCallerUnit{"C23001", 2100, 100, 0};

class CancelledCallerTest : public QueryExportsTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(CancelledCallerTest, TheThreadEndsAfterTheExportAndThePrinterServesOn) {
  const CancelledCallerUnit& unit = kCancelledCallerUnit;
  ASSERT_TRUE(Add23(unit.serial, unit.printerId));
  const QXDIDinfo found = Found(unit.serial);
  ASSERT_GE(found.usbNo, 0);
  const std::shared_ptr<sim::DeviceFunction> device = Function(unit.serial);
  ASSERT_TRUE(device);
  const int code = RunCancelledCaller(kCancelledCallerCases[GetParam()],
                                      {found.usbNo, found.printerID, unit.paramsVersion, unit.effectVersion,
                                       unit.serial},
                                      *device);
  EXPECT_EQ(0, code) << DescribeCancelledCaller(code);
  EXPECT_EQ(found.usbNo, Found(unit.serial).usbNo);
}

INSTANTIATE_TEST_SUITE_P(Calls, CancelledCallerTest, ::testing::Range<size_t>(0, std::size(kCancelledCallerCases)),
                         CancelledCallerCaseName);

}  // namespace
}  // namespace qx::testing
