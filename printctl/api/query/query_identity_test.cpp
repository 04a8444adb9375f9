// An export of the older series asks the printer who it is before it sends a command: a printer that
// is not the record's model is refused, and the port is free again for the next call.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/query/query_exports_test_fixture.h"

namespace qx::testing {
namespace {

using QueryIdentityTest = QueryExportsTest;

bool Logged(const std::vector<std::string>& log, const std::string& text) {
  for (const std::string& line : log) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST_F(QueryIdentityTest, APrinterWhoseKindCodeNamesAnotherModelIsRefusedAndThePortIsFreedForTheNextCall) {
  auto printer = Add4k("VA0173", 0x0170, 173);
  ASSERT_TRUE(printer);
  printer->Update([](sim::Printer4kState& s) { s.totalPrintCount2 = 9753; });
  const QXDIDinfo found = Found("VA0173");
  ASSERT_GE(found.usbNo, 0);
  ASSERT_EQ(173, found.printerID);
  QXDIDinfo other = found;
  other.printerID = 170;  // the same USB ids, another kind code

  int32_t count = -1;
  EXPECT_EQ(Error_FuncParamError, QXU4GetTotalPrintCount2(&count, &other));
  EXPECT_EQ(-1, count);
  EXPECT_EQ(0, printer->state().accessMode);

  ClearLog();
  QXDStatusInfo status{-1, -1, -1, -1};
  EXPECT_EQ(Error_FuncParamError, QXU4CheckPrinter(&status, &other));
  EXPECT_EQ(-1, status.printerStatus);
  const std::vector<std::string> log = LogMessages();
  EXPECT_TRUE(Logged(log, "QXU4CheckPrinter Error : CheckIdInfo462 NG"));
  EXPECT_TRUE(Logged(log, "QXU4CheckPrinter << END << [Error_FuncParamError]"));

  // A port left held would answer 104 here.
  EXPECT_EQ(Error_NoError, QXU4GetTotalPrintCount2(&count, &found));
  EXPECT_EQ(9753, count);
  EXPECT_EQ(Error_NoError, QXU4CheckPrinter(&status, &found));
}

TEST_F(QueryIdentityTest, AContrastTableNeedsOnlyTheFamilyOfTheUsbIds) {
  // Series 5 has no variants: the USB ids name the model, and another model of the series is refused.
  auto printer = Add4k("CT0014", 0x0014, 14);
  ASSERT_TRUE(printer);
  const QXDIDinfo found = Found("CT0014");
  ASSERT_GE(found.usbNo, 0);
  uint8_t tables[QX4_CONTRAST_TABLE_SIZE] = {};
  EXPECT_EQ(Error_NoError, QXU4GetContrastTable(tables, &found));
  QXDIDinfo other = found;
  other.printerID = 15;
  std::shared_ptr<sim::DeviceFunction> device = Function("CT0014");
  device->ClearRecord();
  EXPECT_EQ(Error_FuncParamError, QXU4GetContrastTable(tables, &other));
  EXPECT_TRUE(device->bulkOutTransfers().empty());  // the check asks the printer nothing
  EXPECT_EQ(Error_NoError, QXU4GetContrastTable(tables, &found));
}

}  // namespace
}  // namespace qx::testing
