// The query and setting exports for model 2600 (printer id 50), which reach its engine, and its
// printer found by the search.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/query/query_exports_test_fixture.h"
#include "engines/model2600/dll_func2600.h"
#include "engines/print_job_test_support.h"
#include "sim/model2600/family2600.h"

namespace qx::testing {
namespace {

// Tests model 2600 (printer id 50) through the exports. SetUp fills a Family2600 state with a
// known serial, media, counters, versions, settings and error history, then registers it as a
// device. It finds the printer's record with the search, and each test passes that record to the
// exports. Tests change the printer between calls with family->Update. They check return codes
// against family->state() and against family->record(), which counts the cancels, wake-ups,
// maintenance switches and prints the engine received.
class QueryModel2600Test : public QueryExportsTest {
 protected:
  void SetUp() override {
    QueryExportsTest::SetUp();
    sim::Printer2600State s;
    // The printer serial has eight characters, but the record keeps its right-hand six, so the
    // printer is found as "M26001".
    s.serial = "00M26001";
    s.mediaType = 0x23;
    s.mediaCode = 0x04;
    s.restSheet = 250;
    s.restPaper = 90;
    s.totalPrintCount = 5000;
    s.totalPrintCount2 = 12;
    s.versions = {"V26001", "V26002", "V26003"};
    s.sleep = 10;
    s.serialReporting = 0x00;
    // The index-based pattern (i % 253) makes a shifted or truncated copy of the history fail the
    // comparison in the query test.
    for (size_t i = 0; i < s.history.size(); ++i) s.history[i] = static_cast<uint8_t>(i % 253);
    family = std::make_shared<sim::Family2600>(s);
    // The device's own serial differs from the state's. The serial the tests check is the one from
    // the state.
    ASSERT_NE(simulator().AddDevice({"5M2600", {sim::MakeFunctionSpec2600(family)}}), nullptr);
    record = Found("M26001");
    ASSERT_GE(record.usbNo, 0);
  }

  std::shared_ptr<sim::Family2600> family;
  QXDIDinfo record{};
};

TEST_F(QueryModel2600Test, TheSearchListsThePrinterWithTheRightHandSerialAndItsMedia) {
  EXPECT_EQ(50, record.printerID);
  EXPECT_EQ("M26001", SerialOf(record));
  EXPECT_EQ(0x23, record.mediaType);
}

TEST_F(QueryModel2600Test, TheIdentificationOfAConnectedSlotFillsTheRecord) {
  const QXDIDinfo identified = Identified(record);
  ASSERT_EQ(record.usbNo, identified.usbNo);
  EXPECT_EQ(50, identified.printerID);
  EXPECT_EQ("M26001", SerialOf(identified));
  EXPECT_EQ(0x23, identified.mediaType);
}

TEST_F(QueryModel2600Test, ThePrintExportHandsTheJobToTheEngine) {
  Completions::Clear();
  constexpr int32_t kW = 20, kH = 10;
  // The band is 20x10 pixels at 3 bytes each: 600 bytes of 0x80 with a row stride of 60.
  std::vector<uint8_t> pixels(kW * kH * 3, 0x80);
  const QXDBandImageParams band{pixels.data(), kW * 3, {0, 0, kW, kH}};
  QXAPrinterParams p{};
  p.ver = 214;
  p.printPixel[0] = kW;
  p.printPixel[1] = kH;
  p.printCount = 1;
  // Texts as long as a job keeps: the thread's record lines stay within their text.
  const std::string longText(255, 'T');
  p.text1 = longText.c_str();
  p.text2 = longText.c_str();
  QXAImageEffectParams e{};
  e.ver = 106;
  for (int16_t* field : {&e.ColorTabel, &e.DLLColorTabel, &e.ContrastTabel, &e.sharpness0, &e.sharpness1, &e.gamma,
                         &e.printMode, &e.linesharpness, &e.overcoatMode, &e.backOverCoat, &e.sharpnessH,
                         &e.sharpnessV, &e.lut, &e.autoContrast}) {
    *field = -1;
  }
  // The export only queues the job. WaitFor(1) blocks until the callback reports one completion.
  ASSERT_EQ(Error_NoError, QXUASendImagePrint(&p, &band, &e, 0, &Completions::Callback, 12, &record));
  ASSERT_TRUE(Completions::WaitFor(1));
  EXPECT_EQ(0, Completions::Jobs().at(0).errCode);
  EXPECT_EQ(1, Completions::Jobs().at(0).copyNumber);
  // The job threads must end before the family's record is read, so the print is already stored
  // there.
  ASSERT_TRUE(JobThreadsEnd());
  ASSERT_EQ(1u, family->record().prints.size());
  EXPECT_EQ(std::vector<uint8_t>(kW * kH * 3, 0x80), family->record().prints[0].print.pixels);
  size_t recordLines = 0;
  for (const std::string& line : LogMessages()) {
    // Only lines logging a QXA or QXDBand record are counted. Each must stay under kRecordTextSize
    // plus 64 and still end with CRLF.
    if (line.find("    [QXA") == std::string::npos && line.find("    [QXDBand") == std::string::npos) continue;
    ++recordLines;
    EXPECT_LT(line.size(), printctl::CDllFunc2600::kRecordTextSize + 64) << line.substr(0, 80);
    EXPECT_EQ("\r\n", line.substr(line.size() - 2));
  }
  // At least three such record lines must appear, so the length check cannot pass vacuously.
  EXPECT_GE(recordLines, 3u);
}

TEST_F(QueryModel2600Test, TheQueriesGiveThePrintersValues) {
  QXDStatusInfo status{};
  EXPECT_EQ(0, QXU4CheckPrinter(&status, &record));
  EXPECT_EQ(0, status.printerStatus);
  QX4PaperRemain remain{};
  EXPECT_EQ(0, QXU4CheckPaperRemain(&remain, &record));
  EXPECT_EQ(250, remain.restSheet);
  QX14PaperRemain paper{};
  EXPECT_EQ(0, QX14CheckPaperRemain(&paper, &record));
  EXPECT_EQ(250, paper.restSheet);
  EXPECT_EQ(90, paper.restPaper);
  int32_t count = 0;
  EXPECT_EQ(0, QXU4GetTotalPrintCount(&count, &record));
  EXPECT_EQ(5000, count);
  EXPECT_EQ(0, QXU4GetTotalPrintCount2(&count, &record));
  EXPECT_EQ(12, count);
  QX4FWInfo fw{};
  EXPECT_EQ(0, QXU4GetFWInfo(&fw, &record));
  // The three 6-character versions fill 18 bytes starting at version_info1.
  EXPECT_EQ("V26001V26002V26003", std::string(fw.version_info1, 18));
  QX4MediaInfo media{};
  EXPECT_EQ(0, QXU4GetMediaType(&media, &record));
  EXPECT_EQ(0x23, media.mediaType);
  EXPECT_EQ(0x04, media.mediaCode);
  // The buffer holds 2560 bytes and must come back equal to the whole simulated history.
  std::vector<uint8_t> history(2560);
  EXPECT_EQ(0, QX14GetErrorHistory(history.data(), &record));
  EXPECT_EQ(family->state().history, history);
}

TEST_F(QueryModel2600Test, ThePrinterStatusReturnsAnErrorOrAWarningWithTheRecordFilled) {
  struct Case {
    uint16_t errorCode;
    uint8_t state, detail, warning;
    int32_t result, printerStatus;
  };
  // Each case pairs an engine error code, state, detail and warning with the expected return and
  // printerStatus. For example, {0, 0x80, 0x09, 0x80} returns 1011 with status 3, and its detail
  // is 0x80 * 256 + 0x09 = 32777.
  const Case cases[] = {
      {0, 0x20, 0x00, 0x00, 0, 1},
      {0, 0x80, 0x09, 0x80, 1011, 3},
      {1005, 0x80, 0x01, 0x40, 1005, 2},
  };
  for (const Case& c : cases) {
    // The trace value packs both inputs. The last case gives 1005 * 1000 + 0x40 = 1005064.
    SCOPED_TRACE(c.errorCode * 1000 + c.warning);
    family->Update([&](sim::Printer2600State& s) {
      s.errorCode = c.errorCode;
      s.state = c.state;
      s.detail = c.detail;
      s.warning = c.warning;
    });
    QXDStatusInfo status{};
    EXPECT_EQ(c.result, QXU4CheckPrinter(&status, &record));
    EXPECT_EQ(c.printerStatus, status.printerStatus);
    EXPECT_EQ(c.state * 256 + c.detail, status.detail);
  }
}

TEST_F(QueryModel2600Test, CancelWakesThePrinterAndCancelsUnlessAMenuIsShown) {
  EXPECT_EQ(0, QXU4PrintJobCancel(&record));
  // One cancel both wakes the printer and cancels, so each counter reaches 1.
  EXPECT_EQ(1u, family->record().cancels);
  EXPECT_EQ(1u, family->record().wakeUps);
  family->Update([](sim::Printer2600State& s) { s.menuShown = true; });
  // While a menu is shown, cancel and print-out both return 205. Neither adds a cancel nor records
  // a fix flag.
  EXPECT_EQ(205, QXU4PrintJobCancel(&record));
  EXPECT_EQ(205, QX4FixImageorPrintOut(1, &record));
  EXPECT_EQ(1u, family->record().cancels);
  EXPECT_TRUE(family->record().fixFlags.empty());
}

TEST_F(QueryModel2600Test, AnInitialSettingIsWrittenInMaintenanceModeOnlyWhenItChanges) {
  struct Case {
    const char* what;
    int32_t kind, value;
    int32_t result, changed;
    uint32_t switches;  // maintenance switches it makes
  };
  // Kind 0 takes 0 or 1, and kind 5 takes 0 to 60. Any other kind or value returns 201 and writes
  // nothing. A real change makes two maintenance switches, while repeating the stored value makes
  // none and reports changed 0.
  const Case cases[] = {
      {"serial off", 0, 0, 0, 1, 2},    {"serial off again", 0, 0, 0, 0, 0}, {"serial on", 0, 1, 0, 1, 2},
      {"serial 2", 0, 2, 201, 0, 0},    {"sleep 60", 5, 60, 0, 1, 2},        {"sleep 60 again", 5, 60, 0, 0, 0},
      {"sleep 0", 5, 0, 0, 1, 2},       {"sleep 61", 5, 61, 201, 0, 0},      {"sleep -1", 5, -1, 201, 0, 0},
      {"kind 3", 3, 1, 201, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t before = family->record().maintenanceSwitches;
    int32_t changed = -1;
    EXPECT_EQ(c.result, QXU4ChangeInitialSetting(c.kind, c.value, &changed, &record));
    EXPECT_EQ(c.changed, changed);
    // The per-case switch count is the difference from the counter before the call. After every
    // call the printer must have left maintenance mode.
    EXPECT_EQ(c.switches, family->record().maintenanceSwitches - before);
    EXPECT_FALSE(family->state().maintenance);
  }
  // Value 1 for kind 0 ends up stored as 0x00, the state SetUp began with. That is why the first
  // "serial off" already counts as a change.
  EXPECT_EQ(0x00, family->state().serialReporting);
  EXPECT_EQ(0, family->state().sleep);
}

TEST_F(QueryModel2600Test, AnInitialSettingOnAPrinterThatStaysAsleepFailsWithoutMaintenance) {
  // The printer stays asleep for 1000 polls, so the wake-up never succeeds. The export returns
  // 203, switches no maintenance mode and leaves sleep at SetUp's 10.
  family->Update([](sim::Printer2600State& s) { s.asleepPolls = 1000; });
  int32_t changed = -1;
  EXPECT_EQ(203, QXU4ChangeInitialSetting(5, 30, &changed, &record));
  EXPECT_EQ(0, changed);
  EXPECT_EQ(0u, family->record().maintenanceSwitches);
  EXPECT_EQ(10, family->state().sleep);
}

}  // namespace
}  // namespace qx::testing
