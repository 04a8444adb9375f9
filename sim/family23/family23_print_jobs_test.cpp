// A print the 23-family printer took runs for its print time: its job state by printer job number,
// its deck busy meanwhile in the job-status and information replies, the size check busy while no
// deck is free, and the deck's counters once its sheet has printed.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/clock.h"
#include "sim/family23/family23_print_test_host.h"

namespace qx::testing {

namespace {

using sim::Printer23Config;

constexpr uint8_t kRunning = 0x20, kFinished = 0x80;
constexpr size_t kState = 8, kDeck1Status = 14, kDeck2Status = 20;

class Family23PrintJobsTest : public Family23PrintTest {
 protected:
  std::shared_ptr<sim::Family23> AddTimedPrinter(int printerId, uint32_t printTimeMs, uint32_t printPolls = 0) {
    Printer23Config c = *Printer23Config::ForPrinterId(printerId);
    c.printTimeMs = printTimeMs;
    c.printPolls = printPolls;
    return AddPrinter23(c);
  }
  // The first two status bytes of a deck as a job-status reply shows them.
  static uint16_t DeckState(const Bytes& jobStatus, int deck) {
    return Big16(jobStatus, deck == 2 ? kDeck2Status : kDeck1Status);
  }
};

// Long enough (scaled) that the checks while the job runs are done well before it ends.
constexpr uint32_t kPrintTimeMs = 30000;

TEST_F(Family23PrintJobsTest, JobRunsForThePrintTimeWithItsDeckBusyThenFinishes) {
  AddTimedPrinter(2100, kPrintTimeMs);
  family_->SetDeckStatus(1, {0x20, 0x00, 0x40, 0x00, 0x00, 0x00});  // idle, with a warning
  Print({.jobNo = 7, .deck = 1});

  Bytes status = JobStatus(7);
  EXPECT_EQ(status[kState], kRunning);
  EXPECT_EQ(Slice(status, kDeck1Status, 6), (Bytes{0x30, 0x00, 0x40, 0x00, 0x00, 0x00}));
  EXPECT_EQ(Slice(Info('0'), 128, 2), (Bytes{0x30, 0x00}));
  // The next job's checks see the printer busy.
  EXPECT_EQ(DeckState(JobStatus(0), 1), 0x3000);
  EXPECT_EQ(SizeCheck(1864, 1228), (Bytes{1, 0, 0}));
  EXPECT_EQ(family_->config().deck(1).totalPrintCount, 0u);

  plat::Sleep(kPrintTimeMs + 1000);
  status = JobStatus(7);
  EXPECT_EQ(Slice(status, kState, 4), (Bytes{kFinished, 0, 0, 0}));
  EXPECT_EQ(Slice(status, kDeck1Status, 6), (Bytes{0x20, 0x00, 0x40, 0x00, 0x00, 0x00}));
  EXPECT_EQ(SizeCheck(1864, 1228), (Bytes{0, 0, 0}));
  const Printer23Config after = family_->config();
  EXPECT_EQ(after.deck(1).totalPrintCount, 1u);
  EXPECT_EQ(after.deck(1).totalPrintCount2, 1u);
  EXPECT_EQ(after.deck(1).paperRemain, 399);
  // It stays finished.
  EXPECT_EQ(JobStatus(7)[kState], kFinished);
}

TEST_F(Family23PrintJobsTest, NoPrintTimeFinishesAtTheNextPoll) {
  AddTimedPrinter(31, 0);
  Print({.jobNo = 1});
  EXPECT_EQ(JobStatus(1)[kState], kFinished);
  EXPECT_EQ(family_->config().deck(1).totalPrintCount, 1u);
}

TEST_F(Family23PrintJobsTest, PollCountKeepsTheJobRunningForThatManyPolls) {
  AddTimedPrinter(2100, 0, 2);
  Print({.jobNo = 3});
  std::vector<uint8_t> seen;
  for (int i = 0; i < 4; ++i) seen.push_back(JobStatus(3)[kState]);
  EXPECT_EQ(seen, (std::vector<uint8_t>{kRunning, kRunning, kFinished, kFinished}));
  // Polls of other job numbers do not count.
  Print({.jobNo = 4});
  EXPECT_EQ(JobStatus(0)[kState], 0);
  EXPECT_EQ(JobStatus(3)[kState], kFinished);
  EXPECT_EQ(JobStatus(4)[kState], kRunning);
}

TEST_F(Family23PrintJobsTest, JobNumberSeenAgainStartsANewJob) {
  AddTimedPrinter(2100, 0, 1);
  Print({.jobNo = 1});
  EXPECT_EQ(JobStatus(1)[kState], kRunning);
  EXPECT_EQ(JobStatus(1)[kState], kFinished);
  // The host's list was cleared: its numbers start again.
  Print({.jobNo = 1});
  EXPECT_EQ(JobStatus(1)[kState], kRunning);
  EXPECT_EQ(JobStatus(1)[kState], kFinished);
  EXPECT_EQ(family_->config().deck(1).totalPrintCount, 2u);
  EXPECT_EQ(family_->record().receivedPrints, 2u);
  // A job the test scripts for that number takes over.
  family_->SetJob(1, {{{0x10, 0, 0, 0}, 1}});
  EXPECT_EQ(JobStatus(1)[kState], 0x10);
}

TEST_F(Family23PrintJobsTest, DualUnitPrintsOnTheFreeDeckAndIsBusyOnlyWhenBothPrint) {
  AddTimedPrinter(2121, kPrintTimeMs);
  Print({.jobNo = 1, .deck = 0});
  Bytes status = JobStatus(0);
  EXPECT_EQ(DeckState(status, 1), 0x3000);
  EXPECT_EQ(DeckState(status, 2), 0x0000);
  EXPECT_EQ(SizeCheck(1864, 1228)[0], 0);
  // Either deck: the free one takes it.
  Print({.jobNo = 2, .deck = 0});
  status = JobStatus(0);
  EXPECT_EQ(DeckState(status, 2), 0x3000);
  EXPECT_EQ(Slice(Info('2'), 128, 2), (Bytes{0x30, 0x00}));
  EXPECT_EQ(SizeCheck(1864, 1228)[0], 1);
  const auto r = family_->record();
  ASSERT_EQ(r.prints.size(), 2u);
  EXPECT_EQ(r.prints[0].deck, 1);
  EXPECT_EQ(r.prints[1].deck, 2);
  // While printing, the media left once all jobs are printed counts the sheet still to come.
  auto remain = Ask({0x1B, 0x56, 0x34, '2'}, 64);
  ASSERT_TRUE(remain && remain->size() == 6u);
  EXPECT_EQ(Big16(*remain, 4), 399);

  plat::Sleep(kPrintTimeMs + 1000);
  status = JobStatus(0);
  EXPECT_EQ(DeckState(status, 1), 0x0000);
  EXPECT_EQ(DeckState(status, 2), 0x0000);
  const Printer23Config after = family_->config();
  EXPECT_EQ(after.deck(1).totalPrintCount, 1u);
  EXPECT_EQ(after.deck(2).totalPrintCount, 1u);
  EXPECT_EQ(after.deck(2).paperRemain, 399);
}

TEST_F(Family23PrintJobsTest, DualUnitPrintsEitherDeckJobOnADeckThatCanTakeIt) {
  struct Case {
    const char* what;
    std::array<uint8_t, 6> deck1;
    bool deck1TakesTheSize;
    int deck;
  } cases[] = {
      {"both ready", {}, true, 1},
      {"deck 1 in error", {0x00, 0x00, 0x00, 0x08, 0x07, 0x00}, true, 2},
      {"deck 1 not idle", {0x50, 0x00, 0x00, 0x00, 0x00, 0x00}, true, 2},
      {"deck 1 without the size", {}, false, 2},
      {"deck 1 with a warning", {0x20, 0x00, 0x40, 0x00, 0x00, 0x00}, true, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Printer23Config c = *Printer23Config::ForPrinterId(2121);
    c.printTimeMs = kPrintTimeMs;
    c.deck(1).status = k.deck1;
    if (!k.deck1TakesTheSize) c.deck(1).printableSizes = {{1864, 2422}};
    AddPrinter23(c, "DU" + std::to_string(&k - cases));
    // The host's readiness check asks for the size, then sends.
    EXPECT_EQ(SizeCheck(1864, 1228), (Bytes{0, k.deck1TakesTheSize ? uint8_t{0} : uint8_t{1}, 0}));
    Print({.jobNo = 1, .width = 8, .height = 4, .deck = 0});
    const auto r = family_->record();
    ASSERT_EQ(r.prints.size(), 1u);
    EXPECT_EQ(r.prints[0].deck, k.deck);
    EXPECT_EQ(DeckState(JobStatus(0), k.deck), 0x3000);  // the deck that took it prints
  }
}

TEST_F(Family23PrintJobsTest, DeckInErrorKeepsItsStatusWhilePrinting) {
  AddTimedPrinter(2100, kPrintTimeMs);
  family_->SetDeckStatus(1, {0x50, 0x00, 0x00, 0x07, 0x07, 0x07});
  Print({.jobNo = 5, .deck = 1});
  EXPECT_EQ(Slice(JobStatus(5), kDeck1Status, 6), (Bytes{0x50, 0x00, 0x00, 0x07, 0x07, 0x07}));
}

}  // namespace
}  // namespace qx::testing
