// The log lines of the query exports that write their own: each line with its level, in order, for
// every way a call can end; in the second build the other query exports write none.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/query/query_exports_test_fixture.h"
#include "api/query/query_log_lines_test_support.h"
#include "api/query/query_probes_test_support.h"
#include "profile/build_profile.h"

namespace qx::testing {
namespace {

using namespace query_log_lines;
using printctl::BuildProfile;

// The printers of the build: a 4k printer of the older series' road, with the printer ids of a series
// without the 4k capability and of another model, and a unit its engine serves. The full build's
// search lists them; the second build's lists only the R85 line, so its 4k printer is registered.
struct LoggedPrinters {
  const char* serial4k;
  uint16_t productId4k;
  int16_t model4k;
  int16_t notCapableID;
  int16_t otherModelID;
  const char* serial23;
  int printerId23;
};
constexpr LoggedPrinters kLoggedPrinters = BuildProfile::kIsSecond
                                               ? LoggedPrinters{"LP0014", 0x0014, 14, 3, 16, "LR2140", 2140}
                                               : LoggedPrinters{"LG0131", 0x0131, 131, 6, 14, "DD2131", 2131};

class QueryLoggingTest : public QueryExportsTest {
 protected:
  void SetUp() override {
    QueryExportsTest::SetUp();
    const LoggedPrinters& p = kLoggedPrinters;
    if constexpr (BuildProfile::kIsSecond) {
      record4k = Registered4k(p.serial4k, p.productId4k, p.model4k, &printer4k);
      ASSERT_GE(record4k.usbNo, 0);
    } else {
      printer4k = Add4k(p.serial4k, p.productId4k, p.model4k);
    }
    ASSERT_TRUE(printer4k);
    auto unit = Add23(p.serial23, p.printerId23);
    ASSERT_TRUE(unit);
    unit->SetDeckStatus(1, {0x20, 0x00, 0, 0, 0, 0});
    if constexpr (!BuildProfile::kIsSecond) record4k = Found(p.serial4k);
    record23 = Found(p.serial23);
    ASSERT_EQ(p.model4k, record4k.printerID);
    ASSERT_EQ(p.printerId23, record23.printerID);
    ClearLog();
  }

  std::shared_ptr<sim::Family4k> printer4k;
  QXDIDinfo record4k{};
  QXDIDinfo record23{};
};

TEST_F(QueryLoggingTest, StatusAndSwitchExportsLogEachWayACallEnds) {
  constexpr QXDStatusInfo kStatusIn{7, 8, 9, 10};
  const QX4PrinterParams2 params{0x7, 0, 1, 0, 1};
  const OlderRoadRecords records(record4k, kLoggedPrinters.notCapableID, kLoggedPrinters.otherModelID);
  std::vector<StepCase> cases = OlderRoadStepCases(records, params);
  cases.push_back({"the engine's result", false, &record23, Arrange::kNothing, {0, "", "0", {1, 0, 0, 0}}, {0, "", "0"}});
  const StepLogPrinter printer{Function(kLoggedPrinters.serial4k), printer4k, record4k.usbNo, [this] { ClearLog(); },
                               [this] { return LogMessages(); }};
  ExpectStepLogLines(printer, cases, kStatusIn, params);
}

// The records are formatted into bounded texts: the widest values of every field still give whole
// lines.
TEST_F(QueryLoggingTest, TheWidestRecordsAreLoggedWhole) {
  const QXDStatusInfo status{INT_MIN, INT_MIN, INT_MIN, INT_MIN};
  const QXDIDinfo id{-32768, -32768, {'Z', 'Z', 'Z', 'Z', 'Z', 'Z'}, 0xFFFF};
  QXDStatusInfo out = status;
  const QX4PrinterParams2 params{INT_MIN, INT_MIN, -32768, -32768, -32768};
  EXPECT_EQ(Error_FuncParamError, QXU4CheckPrinter(&out, &id));
  EXPECT_EQ(Error_FuncParamError, QXU4SetPrintParameter2(&params, &id));
  const std::string idLine = "[I]    [pIDInfo] usbNo:-32768, printerID:-32768, serialNo:ZZZZZZ, mediaType:65535\r\n";
  const Lines expected = {
      "[I]QXU4CheckPrinter >> START >>\r\n",
      "[I]    [pStInfo] printerStatus:-2147483648, detail:-2147483648, " +
          std::string(BuildProfile::kStatusField3Label) + ":-2147483648, reserved3:-2147483648\r\n",
      idLine,
      "[T]QXU4CheckPrinter Error : usbNo > MAX_USBPRINTERNO [usbNo:-32768, MAX:31]\r\n",
      "[E]QXU4CheckPrinter << END << [Error_FuncParamError]\r\n",
      "[I]QXU4SetPrintParameter2 >> START >>\r\n",
      "[I]    [setP2] flags1:-2147483648, reserved1:-2147483648, mechaPreFeed:-32768, jobResume:-32768, "
      "TransferOnPrinting:-32768\r\n",
      idLine,
      "[T]QXU4SetPrintParameter2 Error : usbNo > MAX_USBPRINTERNO [usbNo:-32768, MAX:31]\r\n",
      "[E]QXU4SetPrintParameter2 << END << [Error_FuncParamError]\r\n",
  };
  EXPECT_EQ(expected, LogMessages());
}

// The second build's other query exports: whether they answer, refuse the slot or refuse the series,
// they stay silent.
TEST_F(QueryLoggingTest, TheOtherQueryExportsOfTheSecondBuildWriteNoLines) {
  if constexpr (!BuildProfile::kIsSecond) GTEST_SKIP() << "the full build's engine-only exports log their refusals";
  using namespace query_probes;
  const struct {
    const char* name;
    Probe probe;
    int32_t atThePrinter;  // with the printer's record
    int32_t atSlot40;      // with its record at usbNo 40
  } calls[] = {
      {"QXU4WarningPaperRest", WarningPaperRest, Error_NoError, Error_FuncParamError},
      {"QXU4CheckPaperRemain", CheckPaperRemain, Error_NoError, Error_FuncParamError},
      {"QXU4GetTotalPrintCount", GetTotalPrintCount, Error_NoError, Error_FuncParamError},
      {"QXU4GetFWInfo", GetFWInfo, Error_NoError, Error_FuncParamError},
      {"QXU4GetMediaType", GetMediaType, Error_NoError, Error_FuncParamError},
      {"QXU4GetErrorHistory", GetErrorHistory, Error_NotSupported, Error_FuncParamError},
      {"QXU3PrintOutorClear", PrintOutorClear, Error_NotSupported, Error_NotSupported},
      {"QXU4CheckInkSkip", CheckInkSkip, Error_NotSupported, Error_NotSupported},
      {"QXU4InkSkip", InkSkip, Error_NotSupported, Error_NotSupported},
      {"QXU4PreHeat", PreHeat, Error_NotSupported, Error_NotSupported},
  };
  for (const auto& call : calls) {
    SCOPED_TRACE(call.name);
    ClearLog();
    EXPECT_EQ(call.atThePrinter, call.probe(record4k).result);
    EXPECT_EQ(call.atSlot40, call.probe(Record(40, 14)).result);
    EXPECT_TRUE(LogMessages().empty());
  }
  int32_t written = -1;
  ClearLog();
  EXPECT_EQ(Error_DeviceNotFound, QXU4ChangeInitialSetting(0, 128, &written, &record4k));
  EXPECT_TRUE(LogMessages().empty());
}

// The exports only the newest engines serve, which only the full build has: START and the caller's
// records at TRACE, the refusal, the END line at ERROR, and QXU52GetFWInfo's record after it.
QX_FULL_BUILD_ONLY(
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
})

}  // namespace
}  // namespace qx::testing
