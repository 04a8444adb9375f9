// The access codes that open a printer's guarded reads stay out of the log, however it is rendered,
// even with the log at its most detailed level.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "api/query/query_exports_test_fixture.h"
#include "link/log_writer.h"
#include "sim/series4k/family4k_state.h"

namespace qx::testing {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Every way a log line could show a 16-bit code: hex in either byte order (joined or as two bytes),
// and decimal as a signed or an unsigned word in either order.
std::vector<std::string> Renderings(uint16_t code) {
  std::vector<std::string> out;
  const uint16_t swapped = static_cast<uint16_t>(code << 8 | code >> 8);
  for (const uint16_t word : {code, swapped}) {
    char text[16];
    std::snprintf(text, sizeof text, "%04x", word);
    out.emplace_back(text);
    std::snprintf(text, sizeof text, "%02x %02x", word >> 8, word & 0xFF);
    out.emplace_back(text);
    std::snprintf(text, sizeof text, "%02x,%02x", word >> 8, word & 0xFF);
    out.emplace_back(text);
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(word));
    out.emplace_back(text);
    std::snprintf(text, sizeof text, "%d", static_cast<int16_t>(word));
    out.emplace_back(text);
  }
  return out;
}

class GuardedReadsLogTest : public QueryExportsTest {
 protected:
  void SetUp() override {
    QueryExportsTest::SetUp();
    printctl::g_logSettings.level = printctl::kLogInfo;
  }
};

TEST_F(GuardedReadsLogTest, TheAccessCodesNeverReachTheLog) {
  auto variant = Add4k("AC0173", 0x0170, 173);
  auto other = Add4k("AC0156", 0x0151, 156);
  ASSERT_TRUE(variant && other);
  const QXDIDinfo found = Found("AC0173");
  const QXDIDinfo found156 = Found("AC0156");
  ASSERT_EQ(173, found.printerID);
  ASSERT_EQ(156, found156.printerID);

  // Identity checks by kind code (access mode 3), passed and failed, and the counter of access
  // mode 2, through the logging exports and the quiet ones.
  QXDStatusInfo status{};
  EXPECT_EQ(Error_NoError, QXU4CheckPrinter(&status, &found));
  QXDIDinfo wrong = found;
  wrong.printerID = 170;
  EXPECT_EQ(Error_FuncParamError, QXU4CheckPrinter(&status, &wrong));
  const QX4PrinterParams2 params{0x2, 0, 0, 1, 0};
  EXPECT_EQ(Error_NoError, QXU4SetPrintParameter2(&params, &found156));
  int32_t count = 0;
  EXPECT_EQ(Error_NoError, QXU4GetTotalPrintCount(&count, &found));
  EXPECT_EQ(Error_NoError, QXU4GetTotalPrintCount(&count, &found156));
  EXPECT_EQ(Error_FuncParamError, QXU4GetTotalPrintCount(&count, &wrong));
  EXPECT_EQ(0, variant->state().accessMode);

  const std::vector<std::string> log = LogMessages();
  // The calls did log, in detail.
  size_t detailed = 0;
  for (const std::string& line : log) {
    if (line.find("[pIDInfo]") != std::string::npos) ++detailed;
  }
  EXPECT_GE(detailed, 4u);
  for (const uint16_t code : sim::kAccessCodes4k) {
    if (code == 0) continue;
    for (const std::string& rendering : Renderings(code)) {
      SCOPED_TRACE(rendering);
      for (const std::string& line : log) EXPECT_EQ(std::string::npos, Lower(line).find(rendering)) << line;
    }
  }
}

}  // namespace
}  // namespace qx::testing
