// Prints on a printer that works with a sorter: the job's sorter job is made before the page goes
// out, the sorter takes the sheets as the printer prints them, and a sorter that stops ends the job.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "api/legacy_print/legacy_print_test_fixture.h"
#include "sim/sorter/family_sorter.h"

namespace qx::testing {
namespace {

// Fixture with one simulated model-182 printer linked to a sorter; the search must list both
// devices, with the printer as the first record.
class LegacySorterPrintTest : public LegacyPrintTest {
 protected:
  void SetUp() override {
    LegacyPrintTest::SetUp();
    printer = std::make_shared<sim::Family4k>(182);
    // Prints are written into the test's own folder, so the record's output files land there.
    printer->Update([&](sim::Printer4kState& s) { s.print.printOutputFolder = printsFolder(); });
    sorter = std::make_shared<sim::FamilySorter>();
    // Linking lets the sorter take the sheets this printer prints; its state records which sorter
    // jobs were ended or deleted.
    sorter->LinkPrinter(printer);
    ASSERT_TRUE(AddPrinterWithSorter("PS0182", 0x0180, kSorterProductId, printer, sorter));
    const Listing found = Search();
    ASSERT_EQ(2u, found.records.size());
    // The printer ID check below confirms that record 0 is the printer, not the sorter.
    printerInfo = found.records[0];
    ASSERT_EQ(182, printerInfo.printerID);
  }

  std::shared_ptr<sim::Family4k> printer;
  std::shared_ptr<sim::FamilySorter> sorter;
  QXDIDinfo printerInfo{};
};

TEST_F(LegacySorterPrintTest, TheSorterTakesTheSheetsAsThePrinterPrintsThem) {
  QXAPrinterParams setP = PrinterParams(200, 64, 40);
  setP.flags1 = 0x01;
  // Two copies: the final call's copyNumber of 2 counts the sheets the sorter took.
  setP.printCount = 2;
  CallerBand image(64, 40, 64 * 3);
  // Job ID 32767, the largest int16 value, must reach the sorter unchanged, both as the print's
  // sorterValue and in endedJobs.
  ASSERT_EQ(Error_NoError, Print(setP, image.band, nullptr, 32767, printerInfo));
  ASSERT_TRUE(Completions::WaitFor(1));
  ASSERT_TRUE(JobThreadsEnd());
  const CompletedJob final = FinalCall();
  EXPECT_EQ(0, final.errCode);
  EXPECT_EQ(0, final.printFlag);
  EXPECT_EQ(32767, final.jobId);
  EXPECT_EQ(2, final.copyNumber) << "the sheets the sorter took";

  const sim::Print4kRecord record = printer->printRecord();
  ASSERT_EQ(1u, record.prints.size()) << (record.refusals.empty() ? "" : record.refusals.back().reason);
  EXPECT_EQ('U', record.prints[0].printOut);
  EXPECT_EQ(32767, record.prints[0].sorterValue.value_or(0));
  EXPECT_EQ(0x10, record.prints[0].planes.at(0).depth);
  const sim::SorterState state = sorter->state();
  EXPECT_EQ(std::vector<uint16_t>{32767}, state.endedJobs) << "the job ended at the sorter";
  // A job that completed is ended at the sorter, never deleted.
  EXPECT_TRUE(state.deletedJobs.empty());
  ExpectNothingRegistered(printerInfo.usbNo);
}

TEST_F(LegacySorterPrintTest, ASorterThatStopsEndsTheJobAndItsSorterJobIsRemoved) {
  // With the sorter stalled, the printer still prints the page (printFlag 1, one received print),
  // but the job ends as busy and its sorter job is deleted rather than ended.
  sorter->Update([](sim::SorterState& s) { s.stalled = true; });
  CallerBand image(64, 40, 64 * 3);
  ASSERT_EQ(Error_NoError, Print(PrinterParams(200, 64, 40), image.band, nullptr, 12, printerInfo));
  ASSERT_TRUE(Completions::WaitFor(1));
  ASSERT_TRUE(JobThreadsEnd());
  const CompletedJob final = FinalCall();
  EXPECT_EQ(Error_Printing_Busy, final.errCode);
  EXPECT_EQ(1, final.printFlag) << "the page had been printed out";
  EXPECT_EQ(12, final.jobId);
  EXPECT_EQ(1u, printer->printRecord().receivedPrints);
  const sim::SorterState state = sorter->state();
  EXPECT_EQ(std::vector<uint16_t>{12}, state.deletedJobs);
  EXPECT_TRUE(state.endedJobs.empty());
  ExpectNothingRegistered(printerInfo.usbNo);
}

}  // namespace
}  // namespace qx::testing
