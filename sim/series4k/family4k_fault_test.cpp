// The simulator's fault hooks on a 4k-series printer: replies lost or cut, commands cut, the
// printer gone.
#include <gtest/gtest.h>

#include "sim/series4k/family4k_replies.h"
#include "sim/series4k/family4k_test_link.h"

namespace qx::testing {
namespace {

using sim::Fault;
using sim::FaultKind;


// Scripts a status with code 4 and memory flag 0x40, and keeps the status block the printer should
// answer, so each test can check that a reply survives the fault whole.
class Fault4kTest : public Printer4kTest {
 protected:
  void SetUp() override {
    Printer4kTest::SetUp();
    sim::Status4k s;
    s.statusCode = 0x0004;
    s.memoryFlags = 0x40;
    family_->SetStatus(s);
    golden_ = sim::StatusBlock4k(s);
  }
  Bytes golden_;
};

// The short timeout lets the empty read end quickly; pendingBulkIn shows the 48-byte reply still
// queued, and the next read with the normal timeout gets it unchanged.
TEST_F(Fault4kTest, AReadWithNoReplyLeavesTheReplyForTheNextRead) {
  function_->InjectFault({FaultKind::NoReply, sim::kOnRead, 1, 0});
  link_->SetReplyTimeout(200);
  ASSERT_EQ(link_->Send(kStatusRead), wire::kOk);
  EXPECT_EQ(link_->Receive(48), std::nullopt);
  EXPECT_EQ(function_->pendingBulkIn(), 48u);
  link_->SetReplyTimeout(3000);
  EXPECT_EQ(link_->Receive(48), golden_);
}

// The first read is cut to 20 bytes; the other 28 come on the next read, in order.
TEST_F(Fault4kTest, AShortReadDeliversTheRestOfTheReplyAfterwards) {
  function_->InjectFault({FaultKind::ShortTransfer, sim::kOnRead, 1, 20});
  ASSERT_EQ(link_->Send(kStatusRead), wire::kOk);
  const std::optional<Bytes> first = link_->Receive(48);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, Bytes(golden_.begin(), golden_.begin() + 20));
  EXPECT_EQ(link_->Receive(48), Bytes(golden_.begin() + 20, golden_.end()));
}

// Only 3 bytes of the 4-byte status read arrive, so the printer takes a cut command and leaves it
// unanswered; the final Ask shows the link answering normally again.
TEST_F(Fault4kTest, ACommandCutByAShortWriteIsNotAnswered) {
  function_->InjectFault({FaultKind::ShortTransfer, sim::kOnWrite, 1, 3});
  uint32_t accepted = 0;
  EXPECT_EQ(link_->Send(kStatusRead, &accepted), wire::kOk);
  EXPECT_EQ(accepted, 3u);
  EXPECT_EQ(function_->pendingBulkIn(), 0u);
  EXPECT_EQ(family_->unansweredCommands(), 1u);
  // A cut access code does not switch the mode either.
  function_->InjectFault({FaultKind::ShortTransfer, sim::kOnWrite, 1, 3});
  EXPECT_EQ(link_->Send({0x1B, 0x53, 0x96, 0x69}), wire::kOk);
  EXPECT_EQ(family_->state().accessMode, 0);
  EXPECT_EQ(link_->Ask(kStatusRead, 48), golden_);
}

// A failed write changes nothing on the printer; sending the same bytes again is answered DONE and
// switches test mode on.
TEST_F(Fault4kTest, AFailedWriteNeverReachesThePrinter) {
  function_->InjectFault({FaultKind::FailedTransfer, sim::kOnWrite, 1, 0});
  EXPECT_EQ(link_->Send({0x1B, 0x76, 0x31, 0x00}), wire::kFailed);
  EXPECT_FALSE(family_->state().testMode);
  EXPECT_EQ(function_->pendingBulkIn(), 0u);
  EXPECT_EQ(link_->Ask({0x1B, 0x76, 0x31, 0x00}, 5), (Bytes{0xE4, 0x44, 0x4F, 0x4E, 0x45}));
  EXPECT_TRUE(family_->state().testMode);
}

// After removal, writes and reads both report kNoDevice, and a new link cannot open.
TEST_F(Fault4kTest, ARemovedPrinterFailsEveryTransfer) {
  ASSERT_EQ(link_->Ask(kStatusRead, 48), golden_);
  ASSERT_TRUE(simulator().RemoveDevice(kSerial));
  EXPECT_EQ(link_->Send(kStatusRead), wire::kNoDevice);
  EXPECT_EQ(link_->Receive(48), std::nullopt);
  EXPECT_EQ(link_->lastReadStatus(), wire::kNoDevice);
  // Nor can a host reach it again.
  EXPECT_FALSE(OpenLink()->opened());
}

}  // namespace
}  // namespace qx::testing
