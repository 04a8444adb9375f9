// The log lines of the second build's status and switch exports, each line with its level, in order,
// for every way a call can end; the other query exports write none.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "api/query/query_log_lines_test_support.h"
#include "api/query/query_probes_test_support.h"
#include "api/second/pelvant_exports_test_fixture.h"

namespace qx::testing {
namespace {

using namespace query_log_lines;

class PelvantQueryLoggingTest : public PelvantExportsTest {
 protected:
  void SetUp() override {
    PelvantExportsTest::SetUp();
    // The 4k record of model 14 comes from its registered slot, so a slot of 0 or more shows the
    // printer was added.
    record4k = Registered4k("LP0014", 0x0014, 14, &printer4k);
    ASSERT_TRUE(printer4k);
    ASSERT_GE(record4k.usbNo, 0);
    auto unit = Add23("LR2140", 2140);
    ASSERT_TRUE(unit);
    unit->SetDeckStatus(1, {0x20, 0x00, 0, 0, 0, 0});
    // The search must list the unit with printer id 2140 before the record can stand for it in the
    // cases.
    recordR85 = Found("LR2140");
    ASSERT_EQ(2140, recordR85.printerID);
    // The log is emptied after setup so that registration and the search leave no lines in what
    // each test reads.
    ClearLog();
  }

  std::shared_ptr<sim::Family4k> printer4k;
  QXDIDinfo record4k{};
  QXDIDinfo recordR85{};
};

TEST_F(PelvantQueryLoggingTest, StatusAndSwitchExportsLogEachWayACallEnds) {
  constexpr QXDStatusInfo kStatusIn{7, 8, 9, 10};
  const QX4PrinterParams2 params{0x7, 0, 1, 0, 1};
  const OlderRoadRecords records(record4k, 3, 16);
  // The older-road cases run against the 4k record; the added case sends the 2140 record instead,
  // whose lines come from the engine's result.
  std::vector<StepCase> cases = OlderRoadStepCases(records, params);
  cases.push_back({"the engine's result", false, &recordR85, Arrange::kNothing, {0, "", "0", {1, 0, 0, 0}}, {0, "", "0"}});
  // The helper is handed the log's clear and read calls so that it can empty the log before each
  // case and compare only that case's lines.
  const StepLogPrinter printer{Function("LP0014"), printer4k, record4k.usbNo, [this] { ClearLog(); },
                               [this] { return LogMessages(); }};
  ExpectStepLogLines(printer, cases, kStatusIn, params);
}

// The records are formatted into bounded texts: the widest values of every field still give whole
// lines.
TEST_F(PelvantQueryLoggingTest, TheWidestRecordsAreLoggedWhole) {
  // Every field holds its type's most negative value, or 'Z' and 0xFFFF, so each formatted number
  // is at its longest.
  const QXDStatusInfo status{INT_MIN, INT_MIN, INT_MIN, INT_MIN};
  const QXDIDinfo id{-32768, -32768, {'Z', 'Z', 'Z', 'Z', 'Z', 'Z'}, 0xFFFF};
  QXDStatusInfo out = status;
  const QX4PrinterParams2 params{INT_MIN, INT_MIN, -32768, -32768, -32768};
  // The slot of -32768 is refused, yet each call still logs its start, its records, the refusal
  // and its end.
  EXPECT_EQ(Error_FuncParamError, QXU4CheckPrinter(&out, &id));
  EXPECT_EQ(Error_FuncParamError, QXU4SetPrintParameter2(&params, &id));
  // Both calls log the same caller record, so one expected text serves both.
  const std::string idLine = "[I]    [pIDInfo] usbNo:-32768, printerID:-32768, serialNo:ZZZZZZ, mediaType:65535\r\n";
  const Lines expected = {
      "[I]QXU4CheckPrinter >> START >>\r\n",
      "[I]    [pStInfo] printerStatus:-2147483648, detail:-2147483648, reserved2:-2147483648, "
      "reserved3:-2147483648\r\n",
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
  // The comparison is exact, so order, level tags and line ends all count.
  EXPECT_EQ(expected, LogMessages());
}

// Whether they answer, refuse the slot or refuse the series, they stay silent.
TEST_F(PelvantQueryLoggingTest, TheOtherQueryExportsWriteNoLines) {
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
    // Each export is called twice between one clear and one check, so the empty log covers both
    // the answered and the refused call.
    EXPECT_EQ(call.atThePrinter, call.probe(record4k).result);
    // At slot 40 the first six exports refuse the slot, while the other four refuse the series
    // whatever the slot.
    EXPECT_EQ(call.atSlot40, call.probe(Record(40, 14)).result);
    EXPECT_TRUE(LogMessages().empty());
  }
  int32_t written = -1;
  ClearLog();
  // With the 4k record this setting export ends with Error_DeviceNotFound and still writes no
  // line.
  EXPECT_EQ(Error_DeviceNotFound, QXU4ChangeInitialSetting(0, 128, &written, &record4k));
  EXPECT_TRUE(LogMessages().empty());
}

}  // namespace
}  // namespace qx::testing
