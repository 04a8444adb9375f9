// The access codes that open a printer's guarded reads stay out of the log, however it is rendered,
// even with the log at its most detailed level.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "api/query/query_exports_test_fixture.h"
#include "profile/build_profile.h"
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
  // A 4k printer as the build finds it: listed by the full build's search, registered at its slot in
  // the second build, whose search lists only the R85 line.
  QXDIDinfo Printer(const char* serial, uint16_t productId, int16_t model, std::shared_ptr<sim::Family4k>* family) {
    if constexpr (printctl::BuildProfile::kIsSecond) return Registered4k(serial, productId, model, family);
    *family = Add4k(serial, productId, model);
    return Found(serial);
  }
};

// Models of the build told apart by their kind code: a variant, a model of its series' USB ids that
// is not it, and a printer of another series.
struct GuardedModels {
  const char* variantSerial;
  uint16_t variantProductId;
  int16_t variant;
  int16_t wrong;
  const char* otherSerial;
  uint16_t otherProductId;
  int16_t other;
};
constexpr GuardedModels kGuardedModels = printctl::BuildProfile::kIsSecond
                                             ? GuardedModels{"AC0022", 0x0022, 22, 20, "AC0017", 0x0017, 17}
                                             : GuardedModels{"AC0173", 0x0170, 173, 170, "AC0156", 0x0151, 156};

TEST_F(GuardedReadsLogTest, TheAccessCodesNeverReachTheLog) {
  const GuardedModels& m = kGuardedModels;
  std::shared_ptr<sim::Family4k> variant, other;
  const QXDIDinfo found = Printer(m.variantSerial, m.variantProductId, m.variant, &variant);
  const QXDIDinfo foundOther = Printer(m.otherSerial, m.otherProductId, m.other, &other);
  ASSERT_TRUE(variant && other);
  ASSERT_EQ(m.variant, found.printerID);
  ASSERT_EQ(m.other, foundOther.printerID);

  // Identity checks by kind code (access mode 3), passed and failed, and the counter of access
  // mode 2, through the logging exports and the quiet ones.
  QXDStatusInfo status{};
  EXPECT_EQ(Error_NoError, QXU4CheckPrinter(&status, &found));
  QXDIDinfo wrong = found;
  wrong.printerID = m.wrong;
  EXPECT_EQ(Error_FuncParamError, QXU4CheckPrinter(&status, &wrong));
  const QX4PrinterParams2 params{0x2, 0, 0, 1, 0};
  EXPECT_EQ(Error_NoError, QXU4SetPrintParameter2(&params, &foundOther));
  int32_t count = 0;
  EXPECT_EQ(Error_NoError, QXU4GetTotalPrintCount(&count, &found));
  EXPECT_EQ(Error_NoError, QXU4GetTotalPrintCount(&count, &foundOther));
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
