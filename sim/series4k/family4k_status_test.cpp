// The status block of the 4k-series printer: its bytes, and how a script of phases moves on with
// the host's polls and with time.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "sim/series4k/family4k_replies.h"
#include "sim/series4k/family4k_test_link.h"

namespace qx::testing {
namespace {

using sim::Status4k;
using sim::StatusPhase4k;
using sim::StatusScript4k;


Status4k WithFlags(uint8_t memoryFlags, uint16_t remaining = 0) {
  Status4k s;
  s.memoryFlags = memoryFlags;
  s.remainingSheets = remaining;
  return s;
}

TEST(StatusScript4kTest, APhaseLastsItsPollsAndTheLastPhaseStays) {
  StatusScript4k script;
  script.Start({{WithFlags(0xC0), 2, 0}, {WithFlags(0x40), 1, 0}, {WithFlags(0x00), 5, 0}}, 1000);
  const uint8_t seen[] = {0xC0, 0xC0, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  for (uint8_t expected : seen) EXPECT_EQ(script.Poll(1000).memoryFlags, expected);
  EXPECT_EQ(script.phaseIndex(), 2u);
}

TEST(StatusScript4kTest, APhaseLastsItsTimeAcrossAWrappingTickCounter) {
  StatusScript4k script;
  const uint32_t start = 0xFFFFFF00u;  // 256 ms before the counter wraps
  script.Start({{WithFlags(0xFF), 0, 500}, {WithFlags(0x80), 0, 200}, {WithFlags(0x00)}}, start);
  EXPECT_EQ(script.Peek(start + 499).memoryFlags, 0xFF);
  EXPECT_EQ(script.Peek(start + 500).memoryFlags, 0x80);
  EXPECT_EQ(script.Peek(start + 699).memoryFlags, 0x80);
  // Several phases may end between two reads: the read sees where the clock has got to.
  StatusScript4k late;
  late.Start({{WithFlags(0xFF), 0, 500}, {WithFlags(0x80), 0, 200}, {WithFlags(0x00)}}, start);
  EXPECT_EQ(late.Peek(start + 5000).memoryFlags, 0x00);
  EXPECT_EQ(late.phaseIndex(), 2u);
}

TEST(StatusScript4kTest, WhicheverEndComesFirstEndsAPhase) {
  StatusScript4k script;
  script.Start({{WithFlags(0xC0), 3, 1000}, {WithFlags(0x40), 2, 100}, {WithFlags(0x00)}}, 0);
  EXPECT_EQ(script.Poll(10).memoryFlags, 0xC0);
  EXPECT_EQ(script.Poll(1010).memoryFlags, 0x40);  // the time is up before the third poll
  EXPECT_EQ(script.Poll(1020).memoryFlags, 0x40);  // second poll of the phase ends it
  EXPECT_EQ(script.Poll(1030).memoryFlags, 0x00);
}

TEST(StatusScript4kTest, AnEmptyScriptShowsAnIdlePrinter) {
  StatusScript4k script;
  const Status4k s = script.Poll(0);
  EXPECT_EQ(sim::StatusBlock4k(s), sim::StatusBlock4k(Status4k{}));
  EXPECT_EQ(s.statusCode, 0);
  EXPECT_EQ(s.memoryFlags, 0);
  EXPECT_EQ(s.stage, 0);
}

class Status4kTest : public Printer4kTest {
 protected:
  // Byte `at` of a fresh status block; -1 when none came.
  int StatusByte(size_t at) {
    const std::optional<Bytes> block = link_->Ask(kStatusRead, 48);
    return block && block->size() == 48 ? (*block)[at] : -1;
  }
};

TEST_F(Status4kTest, TheStatusBlockCarriesEveryFieldAtItsPlaceBigEndian) {
  Status4k s;
  s.stage = 'P';
  s.remainingSheets = 0x0103;
  s.statusCode = 0x2213;
  s.errorA = 0x10;
  s.errorB = 0x08;
  s.errorCode = 0x0801;
  s.memoryFlags = 0x80;
  family_->SetStatus(s);
  Bytes golden = {0x30, 0x2E, 0x00, 0x00, 0x00, 0x00, 0x50, 0x00, 0x01,
                  0x03, 0x22, 0x13, 0x10, 0x08, 0x08, 0x01, 0x80};
  golden.resize(48, 0x00);
  EXPECT_EQ(link_->Ask(kStatusRead, 48), golden);
  EXPECT_EQ(function_->pendingBulkIn(), 0u);
}

TEST_F(Status4kTest, MemoryFlagsMoveOnWithTheHostsPolls) {
  // A print frame in use for three polls, then the other, then both free.
  family_->SetStatusScript({{WithFlags(0x80, 2), 3, 0}, {WithFlags(0x40, 1), 2, 0}, {WithFlags(0x00)}});
  std::vector<int> flags, sheets;
  for (int i = 0; i < 7; ++i) {
    const std::optional<Bytes> block = link_->Ask(kStatusRead, 48);
    ASSERT_TRUE(block && block->size() == 48) << i;
    flags.push_back((*block)[16]);
    sheets.push_back((*block)[8] << 8 | (*block)[9]);
  }
  EXPECT_EQ(flags, (std::vector<int>{0x80, 0x80, 0x80, 0x40, 0x40, 0x00, 0x00}));
  EXPECT_EQ(sheets, (std::vector<int>{2, 2, 2, 1, 1, 0, 0}));
}

TEST_F(Status4kTest, OnlyStatusReadsCountAsPolls) {
  family_->SetStatusScript({{WithFlags(0xFF), 1, 0}, {WithFlags(0x00)}});
  ASSERT_TRUE(link_->Ask({0x1B, 0x56, 0x23, 0x00}, 48));  // the counter block
  ASSERT_TRUE(link_->Ask({0x1B, 0x4B, 0x00, 0x00}, 7));   // a printer value
  EXPECT_EQ(family_->state().status.phaseIndex(), 0u);
  EXPECT_EQ(StatusByte(16), 0xFF);
  EXPECT_EQ(StatusByte(16), 0x00);
}

// The script runs on the platform clock, which the test's time scale speeds up: a phase of 20 s
// passes in well under a second.
TEST_F(Status4kTest, MemoryFlagsMoveOnWithTime) {
  family_->SetStatusScript({{WithFlags(0xC0), 0, 20000}, {WithFlags(0x00)}});
  EXPECT_EQ(StatusByte(16), 0xC0);
  plat::Sleep(20100);
  EXPECT_EQ(StatusByte(16), 0x00);
}

}  // namespace
}  // namespace qx::testing
