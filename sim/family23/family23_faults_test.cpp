// The simulator's injected faults on a printer of the 23 family, as a host meets them.
#include <gtest/gtest.h>

#include "sim/family23/family23_test_host.h"

namespace qx::testing {
namespace {

using sim::Fault;
using sim::FaultKind;
using sim::Printer23Config;

// Information request with deck character '0'; on this dual-deck unit it yields the 256-byte reply
// for both decks.
const Bytes kInfoBoth = {0x1B, 0x56, 0x32, '0'};

class Family23FaultsTest : public Family23Test {
 protected:
  void SetUp() override {
    Family23Test::SetUp();
    AddPrinter23(2141);
    // The whole reply, taken before any fault, is what each test compares against.
    full_ = Info('0');
    ASSERT_EQ(full_.size(), 256u);
  }
  Bytes full_;
};

TEST_F(Family23FaultsTest, ShortReadGivesTheHeadOfTheReply) {
  // The fault cuts the next read to 100 bytes.
  function_->InjectFault({FaultKind::ShortTransfer, sim::kOnRead, 1, 100});
  auto head = Ask(kInfoBoth, 512);
  ASSERT_TRUE(head.has_value());
  EXPECT_EQ(*head, Slice(full_, 0, 100));
  // The fault has lapsed and the next request is answered whole from its own head.
  EXPECT_EQ(Info('0'), full_);
}

TEST_F(Family23FaultsTest, UnansweredReadLeavesThePrinterWorking) {
  function_->InjectFault({FaultKind::NoReply, sim::kOnRead, 1, 0});
  // Waits kSilenceMs, so an absent reply shows as no value rather than a late one.
  EXPECT_FALSE(Ask(kInfoBoth, 512, kSilenceMs).has_value());
  auto media = Ask({0x1B, 0x56, 0x34, '2'}, 512);
  ASSERT_TRUE(media.has_value());
  EXPECT_EQ(media->size(), 6u);
  // A media-remaining reply after the lost one shows that the printer still answers commands.
  EXPECT_EQ(Slice(*media, 0, 4), (Bytes{0xE4, 0x56, 0x34, 0x00}));
}

TEST_F(Family23FaultsTest, ShortWriteCutsTheCommandAndGetsNoAnswer) {
  // Only 3 of the 4 command bytes reach the printer, which then counts the transfer as ignored.
  function_->InjectFault({FaultKind::ShortTransfer, sim::kOnWrite, 1, 3});
  uint32_t accepted = 0;
  EXPECT_EQ(out_->Write(kInfoBoth, &accepted), wire::kOk);
  EXPECT_EQ(accepted, 3u);
  EXPECT_FALSE(Read(512, kSilenceMs).has_value());
  EXPECT_EQ(family_->record().ignoredTransfers, 1u);
}

TEST_F(Family23FaultsTest, FailedWriteDoesNotReachThePrinter) {
  function_->InjectFault({FaultKind::FailedTransfer, sim::kOnWrite, 1, 0});
  // The sleep setting takes effect only when its write succeeds, so sleepTime stays 0 after the
  // failure and becomes 0x2A on the retry.
  EXPECT_EQ(Send({0x1B, 0x53, 0x53, 0x2A}), wire::kFailed);
  EXPECT_EQ(family_->config().sleepTime, 0);
  EXPECT_EQ(Send({0x1B, 0x53, 0x53, 0x2A}), wire::kOk);
  EXPECT_EQ(family_->config().sleepTime, 0x2A);
}

TEST_F(Family23FaultsTest, RemovedPrinterAnswersNoDevice) {
  simulator().FindDevice("5A1234")->MarkRemoved();
  EXPECT_EQ(Send(kInfoBoth), wire::kNoDevice);
  Bytes got;
  EXPECT_EQ(in_->Read(512, &got), wire::kNoDevice);
  // Opening a new bulk-out connection to the removed device fails the same way.
  EXPECT_EQ(WireClient(socketPath()).Open(function_->devicePath(), wire::kBulkOut), wire::kNoDevice);
}

TEST_F(Family23FaultsTest, ADeckInErrorShowsOnlyOnThatDeck) {
  // Nonzero bytes 3..5 make deck 2 report an error.
  family_->SetDeckStatus(2, {0x30, 0x00, 0x00, 0x0A, 0x0E, 0x0F});
  const Bytes info = Info('0');
  EXPECT_EQ(Slice(info, 128, 6), Slice(full_, 128, 6));
  EXPECT_EQ(Slice(info, 192, 6), (Bytes{0x30, 0x00, 0x00, 0x0A, 0x0E, 0x0F}));
  auto job = Ask({0x1B, 0x56, 0x31, 0x30, 0x00, 0x00}, 64);
  ASSERT_TRUE(job && job->size() == 26u);
  // This is the job-status reply for job number 0. Deck 1's six status bytes stay zero, while deck
  // 2's slot carries the error.
  EXPECT_EQ(Slice(*job, 14, 6), Bytes(6, 0));
  EXPECT_EQ(Slice(*job, 20, 6), (Bytes{0x30, 0x00, 0x00, 0x0A, 0x0E, 0x0F}));
}

}  // namespace
}  // namespace qx::testing
