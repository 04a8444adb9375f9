// The log lines of the query exports that write their own: each line with its level, in order, for
// every way a call can end.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/query/query_exports_test_fixture.h"
#include "api/query/query_log_lines_test_support.h"

namespace qx::testing {
namespace {

using namespace query_log_lines;

class QueryLoggingTest : public QueryExportsTest {
 protected:
  void SetUp() override {
    QueryExportsTest::SetUp();
    printer4k = Add4k("LG0131", 0x0131, 131);
    ASSERT_TRUE(printer4k);
    auto unit = Add23("DD2131", 2131);
    ASSERT_TRUE(unit);
    unit->SetDeckStatus(1, {0x20, 0x00, 0, 0, 0, 0});
    record4k = Found("LG0131");
    record23 = Found("DD2131");
    ASSERT_EQ(131, record4k.printerID);
    ASSERT_EQ(2131, record23.printerID);
    ClearLog();
  }

  std::shared_ptr<sim::Family4k> printer4k;
  QXDIDinfo record4k{};
  QXDIDinfo record23{};
};

TEST_F(QueryLoggingTest, StatusAndSwitchExportsLogEachWayACallEnds) {
  constexpr QXDStatusInfo kStatusIn{7, 8, 9, 10};
  const QX4PrinterParams2 params{0x7, 0, 1, 0, 1};
  const OlderRoadRecords records(record4k, 6, 14);
  std::vector<StepCase> cases = OlderRoadStepCases(records, params);
  cases.push_back({"the engine's result", false, &record23, Arrange::kNothing, {0, "", "0", {1, 0, 0, 0}}, {0, "", "0"}});
  const StepLogPrinter printer{Function("LG0131"), printer4k, record4k.usbNo, [this] { ClearLog(); },
                               [this] { return LogMessages(); }};
  ExpectStepLogLines(printer, cases, kStatusIn, params);
}

// The exports only the newest engines serve: START and the caller's records at TRACE, the refusal,
// the END line at ERROR, and QXU52GetFWInfo's record after it.
TEST_F(QueryLoggingTest, EngineOnlyExportsLogTheirRefusals) {
  QX14PaperRemain paperRemain{12, -3};
  std::vector<uint8_t> history14(QX14_ERROR_HISTORY_SIZE, 0x5A);
  std::vector<uint8_t> history52(QX52_ERROR_HISTORY_SIZE, 0x5A);
  QX52FWInfo fw52;
  const char* versions = "V1-001V2-002V3-003V4-004V5-005V6-006V7-007V8-008V9-009V10-10";
  std::memcpy(&fw52, versions, sizeof fw52);
  constexpr int32_t kFlag = 0x2FFFF;  // logged as a 16-bit value

  struct Export {
    const char* name;
    const char* label;  // the record's name; null: the export takes only pIDInfo
    void* record;
    int16_t served;  // a printer id of the served series
    std::function<int32_t(void*, const QXDIDinfo*)> call;
    Lines recordLines;  // after the pIDInfo line, unless the record is null
    Lines after;        // after the END line of a call that passed the pointer check
    bool start = true;
  };
  const Export exports[] = {
      {"QX14CheckPaperRemain", "pPaperRemain", &paperRemain, 50,
       [](void* r, const QXDIDinfo* id) { return QX14CheckPaperRemain(static_cast<QX14PaperRemain*>(r), id); },
       {"[T]    [pPaperRemain] restSheet:12, restPaper:-3\r\n"}, {}},
      {"QX14GetErrorHistory", "pHistory", history14.data(), 50,
       [](void* r, const QXDIDinfo* id) { return QX14GetErrorHistory(r, id); }, {}, {}},
      {"QX52GetErrorHistory", "pHistory", history52.data(), 45,
       [](void* r, const QXDIDinfo* id) { return QX52GetErrorHistory(r, id); }, {}, {}},
      {"QX4FixImageorPrintOut", nullptr, nullptr, 45,
       [](void*, const QXDIDinfo* id) { return QX4FixImageorPrintOut(kFlag, id); },
       {"[T]    [printOutflag] -1\r\n"}, {}},
      {"QXU52GetFWInfo", "p52FWInfo", &fw52, 45,
       [](void* r, const QXDIDinfo* id) { return QXU52GetFWInfo(static_cast<QX52FWInfo*>(r), id); }, {},
       {"[I]    [p52FWInfo] version_info1:V1-001, version_info2:V2-002, version_info3:V3-003, "
        "version_info4:V4-004, version_info5:V5-005\r\n",
        "[I]                , version_info6:V6-006, version_info7:V7-007, version_info8:V8-008, "
        "version_info9:V9-009, version_info10:V10-10\r\n"},
       false},
  };
  for (const Export& e : exports) {
    SCOPED_TRACE(e.name);
    const std::string name = e.name;
    const QXDIDinfo served = Record(0, e.served);
    struct Case {
      const char* what;
      bool recordNull;
      const QXDIDinfo* id;
      std::string trace;
      int32_t result;
    };
    const void* null = nullptr;
    std::vector<Case> cases;
    if (e.label != nullptr) {
      cases.push_back({"the record null", true, &served,
                       Printf("CheckParam NG [%s:%p, pIDInfo:%p]", e.label, null, static_cast<const void*>(&served)),
                       201});
      cases.push_back({"pIDInfo null", false, nullptr,
                       Printf("CheckParam NG [%s:%p, pIDInfo:%p]", e.label, e.record, null), 201});
    } else {
      cases.push_back({"pIDInfo null", false, nullptr, Printf("CheckParam NG [pIDInfo:%p]", null), 201});
    }
    cases.push_back({"a series it does not serve", false, &record23, "printerID[2131]", 1018});
    // Every series these exports serve has its engine: what it answers is tested with its printer.

    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ClearLog();
      EXPECT_EQ(c.result, e.call(c.recordNull ? nullptr : e.record, c.id));
      Lines lines;
      if (e.start) lines.push_back("[T]" + name + " >> START >>\r\n");
      lines.push_back("[T]    [pIDInfo] " + IdText(c.id) + "\r\n");
      if (!c.recordNull) lines.insert(lines.end(), e.recordLines.begin(), e.recordLines.end());
      lines.push_back("[T]" + name + " Error : " + c.trace + "\r\n");
      if (c.result == Error_FuncParamError) {
        lines.push_back("[E]" + name + " << END << [Error_FuncParamError]\r\n");
      } else {
        lines.push_back("[E]" + name + " << END << [" + std::to_string(c.result) + "]\r\n");
        lines.insert(lines.end(), e.after.begin(), e.after.end());
      }
      EXPECT_EQ(lines, LogMessages());
    }
  }
  // The records the exports refused or could not fill are as the caller left them.
  EXPECT_EQ(12, paperRemain.restSheet);
  EXPECT_EQ(0, std::memcmp(&fw52, versions, sizeof fw52));
}

}  // namespace
}  // namespace qx::testing
