// The query and setting exports for model 52 (printer id 45), which reach its engine, and its printer
// found by the search.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "api/query/query_exports_test_fixture.h"
#include "engines/binary/binary_engine_test_support.h"
#include "engines/print_job_test_support.h"
#include "sim/model52/family52.h"

namespace qx::testing {
namespace {

// Tests model 52 (printer id 45) through the exports. SetUp builds a Family52 state with a serial,
// media, counters, six firmware versions, an ink-skip value and an error history. It registers the
// device, finds its record with the search and clears the print completions. Each test then calls
// exports with that record, changing the printer through family->Update. It compares results with
// family->state() and with family->record(), which counts ink skips, cancels, print-outs and
// prints.
class QueryModel52Test : public QueryExportsTest {
 protected:
  void SetUp() override {
    QueryExportsTest::SetUp();
    sim::Printer52State s;
    s.serial = "M52001";
    s.mediaType = 0x24;
    s.mediaCode = 0x05;
    s.restSheet = 180;
    s.totalPrintCount = 7000;
    s.totalPrintCount2 = 45;
    s.versions = {"F52-01", "F52-02", "F52-03", "F52-04", "F52-05", "F52-06"};
    // This value must come back as the first int16 of the ink-skip buffer, with every later entry
    // zeroed.
    s.inkSkip = 0x0102;
    for (size_t i = 0; i < s.history.size(); ++i) s.history[i] = static_cast<uint8_t>(i % 251);
    family = std::make_shared<sim::Family52>(s);
    ASSERT_NE(simulator().AddDevice({"5M5200", {sim::MakeFunctionSpec52(family)}}), nullptr);
    record = Found("M52001");
    ASSERT_GE(record.usbNo, 0);
    // Completions are cleared so the print-out test sees only its own job.
    Completions::Clear();
  }

  std::shared_ptr<sim::Family52> family;
  QXDIDinfo record{};
};

TEST_F(QueryModel52Test, TheSearchAndTheIdentificationGiveTheSerialFromPrinterMemoryAndTheMedia) {
  EXPECT_EQ(45, record.printerID);
  EXPECT_EQ("M52001", SerialOf(record));
  EXPECT_EQ(0x24, record.mediaType);

  const QXDIDinfo identified = Identified(record);
  ASSERT_EQ(record.usbNo, identified.usbNo);
  EXPECT_EQ(45, identified.printerID);
  EXPECT_EQ("M52001", SerialOf(identified));
  EXPECT_EQ(0x24, identified.mediaType);
}

TEST_F(QueryModel52Test, TheQueriesGiveThePrintersValues) {
  QX4PaperRemain remain{};
  EXPECT_EQ(0, QXU4CheckPaperRemain(&remain, &record));
  EXPECT_EQ(180, remain.restSheet);
  int32_t count = 0;
  EXPECT_EQ(0, QXU4GetTotalPrintCount(&count, &record));
  EXPECT_EQ(7000, count);
  EXPECT_EQ(0, QXU4GetTotalPrintCount2(&count, &record));
  EXPECT_EQ(45, count);
  QX4MediaInfo media{};
  EXPECT_EQ(0, QXU4GetMediaType(&media, &record));
  EXPECT_EQ(0x24, media.mediaType);

  QX52FWInfo fw;
  // Prefilling with 'x' shows what the export writes. The six 6-character versions fill 36 bytes,
  // and the 24 bytes from version_info7 on must be zeroed.
  std::memset(&fw, 'x', sizeof fw);
  EXPECT_EQ(0, QXU52GetFWInfo(&fw, &record));
  EXPECT_EQ("F52-01F52-02F52-03F52-04F52-05F52-06", std::string(fw.version_info1, 36));
  EXPECT_EQ(std::string(24, '\0'), std::string(fw.version_info7, 24));

  std::vector<uint8_t> history(QX52_ERROR_HISTORY_SIZE);
  EXPECT_EQ(0, QX52GetErrorHistory(history.data(), &record));
  EXPECT_EQ(family->state().history, history);

  int16_t skip[QX4_INK_SKIP_SIZE / sizeof(int16_t)];
  // Each int16 starts as 0xFFFF, so the zeros expected after the first entry must have been
  // written by the export.
  std::memset(skip, 0xFF, sizeof skip);
  EXPECT_EQ(0, QXU4CheckInkSkip(skip, &record));
  EXPECT_EQ(0x0102, skip[0]);
  for (size_t i = 1; i < sizeof skip / sizeof skip[0]; ++i) EXPECT_EQ(0, skip[i]) << i;
  EXPECT_EQ(0, QXU4InkSkip(&record));
  EXPECT_EQ(1u, family->record().inkSkips);
}

TEST_F(QueryModel52Test, ThePrinterStatusGivesThePrintersOwnErrorNumberAsTheLibrarysCode) {
  struct Case {
    uint16_t errorNumber;
    uint8_t state, warning;
    int32_t result, printerStatus, detail2;
  };
  // The printer's own error number maps to a library code: 0x2200 to 1002, 0x26AB to 1014, 0x8900
  // to 1311 and 0x2101 to 1109. detail2 carries the raw number, or the warning 0x80 when there is
  // no error.
  const Case cases[] = {
      {0x0000, 0x00, 0x00, 0, 0, 0},          {0x0000, 0x50, 0x00, 0, 1, 0},
      {0x0000, 0x00, 0x80, 1011, 0, 0x80},    {0x2200, 0x80, 0x00, 1002, 2, 0x2200},
      {0x26AB, 0x80, 0x00, 1014, 2, 0x26AB},  {0x8900, 0x80, 0x00, 1311, 2, 0x8900},
      {0x2101, 0x80, 0x00, 1109, 2, 0x2101},
  };
  for (const Case& c : cases) {
    // The trace value packs both inputs. 0x26AB is 9899, so that case traces 9899000.
    SCOPED_TRACE(c.errorNumber * 1000 + c.warning);
    family->Update([&](sim::Printer52State& s) {
      s.errorNumber = c.errorNumber;
      s.state = c.state;
      s.detail = 0;
      s.warning = c.warning;
    });
    QXDStatusInfo status{};
    EXPECT_EQ(c.result, QXU4CheckPrinter(&status, &record));
    EXPECT_EQ(c.printerStatus, status.printerStatus);
    EXPECT_EQ(c.detail2, status.detail2);
  }
}

TEST_F(QueryModel52Test, ACancelAndAPrintOutReachThePrinterWithoutAMenuCheck) {
  EXPECT_EQ(0, QXU4PrintJobCancel(&record));
  EXPECT_EQ(1u, family->record().cancels);
  EXPECT_EQ(0, QX4FixImageorPrintOut(1, &record));
  // Print-out flag 2 is refused with 201. Only the accepted flag 1 reaches the printer.
  EXPECT_EQ(201, QX4FixImageorPrintOut(2, &record));
  EXPECT_EQ(std::vector<uint8_t>{1}, family->record().printOuts);
}

TEST_F(QueryModel52Test, APrintOutOrClearGivesTheHeldImagesUpThroughTheExport) {
  // Nothing held: done at once.
  EXPECT_EQ(0, QXU3PrintOutorClear(1, &record));
  // A null record is refused with 201.
  EXPECT_EQ(201, QXU3PrintOutorClear(1, nullptr));

  QXAPrinterParams p = BinaryParams(1852, 625);
  p.flags1 = 0x20;
  p.multiCut = 65;
  const QXAImageEffectParams e = BinaryEffect();
  const BinaryBand band(1852, 625);
  // With these parameters the engine holds the image. The empty prints list at the end confirms
  // nothing was printed.
  ASSERT_EQ(0, QXUASendImagePrint(&p, &band.band, &e, 0, &Completions::Callback, 9, &record));
  // The held image lets the send lock go once it is parked: until then the export answers busy, for as
  // long as a loaded machine takes to park it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int32_t result = QXU3PrintOutorClear(0, &record);
  // Retries every 10 ms while the export answers 104, for at most 30 seconds.
  while (result == 104 && std::chrono::steady_clock::now() < deadline) {
    plat::Sleep(10);
    result = QXU3PrintOutorClear(0, &record);
  }
  EXPECT_EQ(0, result);
  ASSERT_TRUE(Completions::WaitFor(1));
  EXPECT_EQ(0, Completions::Jobs().at(0).errCode);
  // The job completes with printFlag 0 once the held image is cleared.
  EXPECT_EQ(0, Completions::Jobs().at(0).printFlag);
  ASSERT_TRUE(JobThreadsEnd());
  EXPECT_TRUE(family->record().prints.empty());
}

TEST_F(QueryModel52Test, AnInitialSettingIsWrittenToPrinterMemoryOnlyWhenItChanges) {
  struct Case {
    const char* what;
    int32_t kind, value;
    int32_t result, changed;
  };
  // Kind 4 accepts up to 255, and kind 1 is refused with 201. Repeating a stored value reports
  // changed 0, while a new value reports changed 1.
  const Case cases[] = {
      {"wait time 255", 4, 255, 0, 1}, {"wait time 255 again", 4, 255, 0, 0}, {"wait time 256", 4, 256, 201, 0},
      {"kind 1", 1, 0, 201, 0},        {"resume off", 2, 0, 0, 1},           {"sleep 30", 5, 30, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t changed = -1;
    EXPECT_EQ(c.result, QXU4ChangeInitialSetting(c.kind, c.value, &changed, &record));
    EXPECT_EQ(c.changed, changed);
  }
  EXPECT_EQ(255, family->state().waitTime);
  // Kind 2 with value 0 is stored in printer memory as 0x80.
  EXPECT_EQ(0x80, family->state().resume);
  EXPECT_EQ(30, family->state().sleep);
}

}  // namespace
}  // namespace qx::testing
