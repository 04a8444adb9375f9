// The sorter's decoder of what a host sends, from the sorter's side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/sorter/family_sorter_command.h"

namespace qx::sim {
namespace {

using Bytes = std::vector<uint8_t>;
using SorterKind = SorterCommandKind;

// Builds a create-job transfer: ESC, 'P', 'J', 'C', the flags byte, the job number high byte
// first, one byte of data length, then the data. For example, Job(0x11, 0x0102, {}) gives 1B 50 4A
// 43 11 01 02 00, eight bytes with no data.
Bytes Job(uint8_t flags, uint16_t job, const Bytes& data) {
  Bytes b = {0x1B, 'P', 'J', 'C', flags, uint8_t(job >> 8), uint8_t(job), uint8_t(data.size())};
  for (uint8_t byte : data) b.push_back(byte);
  return b;
}

// Each fixed command is eight bytes starting ESC 0x50. End and delete carry their job number
// big-endian in bytes 6 and 7, a job query carries it in bytes 4 and 5, and commands that carry no
// job number must decode to job 0.
TEST(SorterCommandDecoderTest, EveryCommand) {
  struct Case {
    const char* what;
    Bytes bytes;
    SorterKind kind;
    uint16_t job;
  };
  const Case cases[] = {
      {"parameter", {0x1B, 0x50, 0x43, 0x4D, 0x4E, 0x01, 0x00, 0x00}, SorterKind::SetParameter, 0},
      {"end job", {0x1B, 0x50, 0x4A, 0x45, 0x4E, 0x44, 0x01, 0x02}, SorterKind::EndJob, 0x0102},
      {"delete job", {0x1B, 0x50, 0x4A, 0x44, 0x45, 0x4C, 0xAB, 0xCD}, SorterKind::DeleteJob, 0xABCD},
      {"delete all", {0x1B, 0x50, 0x44, 0x45, 0x4C, 0x41, 0x4C, 0x4C}, SorterKind::DeleteAllJobs, 0},
      {"move start", {0x1B, 0x50, 0x4D, 0x4F, 0x56, 0x53, 0x54, 0x52}, SorterKind::MoveStart, 0},
      {"reset", {0x1B, 0x50, 0x43, 0x52, 0x45, 0x53, 0x45, 0x54}, SorterKind::Reset, 0},
      {"job status", {0x1B, 0x50, 0x4A, 0x53, 0x00, 0x09, 0x00, 0x00}, SorterKind::JobStatus, 9},
      {"every job's status", {0x1B, 0x50, 0x4A, 0x53, 0xFF, 0xFF, 0x00, 0x00}, SorterKind::JobStatus, 0xFFFF},
      {"sorter status", {0x1B, 0x50, 0x43, 0x53, 0, 0, 0, 0}, SorterKind::SorterStatus, 0},
      {"empty job", Job(0x11, 0x0102, {}), SorterKind::CreateJob, 0x0102},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SorterCommand command = DecodeSorterCommand(c.bytes);
    EXPECT_EQ(c.kind, command.kind);
    EXPECT_EQ(c.job, command.job);
  }
}

// Byte 4 is the mode letter, and bytes 5 to 7 are the three switches, each 0 for off and 1 for on;
// here 00 01 01 turns the first switch off and the other two on.
TEST(SorterCommandDecoderTest, ParameterFields) {
  const SorterCommand c = DecodeSorterCommand(Bytes{0x1B, 0x50, 0x43, 0x4D, 0x4F, 0x00, 0x01, 0x01});
  ASSERT_EQ(SorterKind::SetParameter, c.kind);
  EXPECT_EQ('O', c.mode);
  EXPECT_FALSE(c.switches[0]);
  EXPECT_TRUE(c.switches[1]);
  EXPECT_TRUE(c.switches[2]);
}

// Job data holds at most two CR-ended lines followed by zero padding up to a multiple of eight. An
// empty line counts as a line, and data that ends exactly on a CR needs no padding. The flags byte
// passes through unchanged.
TEST(SorterCommandDecoderTest, JobLines) {
  struct Case {
    const char* what;
    Bytes data;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"one line", {'A', 'B', 'C', 0x0D, 0, 0, 0, 0}, {"ABC"}},
      {"an empty first line", {0x0D, 'A', 'B', 0x0D, 0, 0, 0, 0}, {"", "AB"}},
      {"two lines, no padding", {'1', '2', 0x0D, '3', '4', '5', '6', 0x0D}, {"12", "3456"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SorterCommand command = DecodeSorterCommand(Job(0x01, 4, c.data));
    ASSERT_EQ(SorterKind::CreateJob, command.kind);
    EXPECT_EQ(0x01, command.flags);
    EXPECT_EQ(c.lines, command.lines);
  }
}

// Unknown is for transfers whose first bytes name no command; Malformed is for a recognised
// command whose size or content breaks its rules.
TEST(SorterCommandDecoderTest, MalformedAndUnknown) {
  // 41 characters, a CR and six zeros make 48 bytes, so only the line's length is wrong.
  Bytes longLine(41, 'x');
  longLine.push_back(0x0D);
  longLine.resize(48, 0);
  // The length byte declares eight data bytes, so head and data make sixteen; the extra byte makes
  // seventeen.
  Bytes tooLong = Job(0, 1, {'A', 0x0D, 0, 0, 0, 0, 0, 0});
  tooLong.push_back(0);
  // Fifteen bytes, against the sixteen the length byte implies.
  Bytes shortData = Job(0, 1, {'A', 0x0D, 0, 0, 0, 0, 0, 0});
  shortData.pop_back();
  struct Case {
    const char* what;
    Bytes bytes;
    SorterKind kind;
  };
  const Case cases[] = {
      {"not ESC P", {0x1B, 0x51, 0x43, 0x53, 0, 0, 0, 0}, SorterKind::Unknown},
      {"an unknown letter pair", {0x1B, 0x50, 0x58, 0x58, 0, 0, 0, 0}, SorterKind::Unknown},
      {"too short to tell", {0x1B, 0x50}, SorterKind::Unknown},
      {"a status query of 9 bytes", {0x1B, 0x50, 0x43, 0x53, 0, 0, 0, 0, 0}, SorterKind::Malformed},
      {"a status query with a non-zero byte", {0x1B, 0x50, 0x43, 0x53, 0, 0, 1, 0}, SorterKind::Malformed},
      {"a job query with a non-zero tail", {0x1B, 0x50, 0x4A, 0x53, 0, 1, 0, 1}, SorterKind::Malformed},
      {"a mode letter P", {0x1B, 0x50, 0x43, 0x4D, 0x50, 0, 0, 0}, SorterKind::Malformed},
      {"a switch byte 2", {0x1B, 0x50, 0x43, 0x4D, 0x4D, 0, 2, 0}, SorterKind::Malformed},
      {"a short end job", {0x1B, 0x50, 0x4A, 0x45, 0x4E, 0x44, 0x01}, SorterKind::Malformed},
      {"a job length not a multiple of 8", Job(0, 1, {'A', 0x0D, 0, 0}), SorterKind::Malformed},
      {"job data longer than its length", tooLong, SorterKind::Malformed},
      {"job data shorter than its length", shortData, SorterKind::Malformed},
      {"a job line without CR", Job(0, 1, {'A', 'B', 0, 0, 0, 0, 0, 0}), SorterKind::Malformed},
      {"three job lines", Job(0, 1, {'A', 0x0D, 'B', 0x0D, 'C', 0x0D, 0, 0}), SorterKind::Malformed},
      {"a job line of 41 characters", Job(0, 1, longLine), SorterKind::Malformed},
      {"a zero inside a job line", Job(0, 1, {'A', 0, 'B', 0x0D, 0, 0, 0, 0}), SorterKind::Malformed},
      {"eight bytes of padding", Job(0, 1, {'A', 0x0D, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), SorterKind::Malformed},
      {"a job length of 96", Job(0, 1, Bytes(96, 0)), SorterKind::Malformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.kind, DecodeSorterCommand(c.bytes).kind);
  }
}

}  // namespace
}  // namespace qx::sim
