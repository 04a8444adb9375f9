/*
 * Checks the three 23-family decoders against tables of inputs and expected results. Each case
 * also calls the decoder again with a null out-pointer and expects the same result, and output
 * records start filled with sentinel values, so a field left unwritten shows. An expected 1 is the
 * value the decoders return as Error_Something for input they do not know.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "profile/build_exports.h"
#include "link/family23/usb_printer23.h"

namespace qx::testing {
namespace {

using printctl::BuildProfile;
using printctl::CUSBPrinter23;

// Example: 200 with 0x09, 0x07 gives 1103 from the word, while 13 with 0x07, 0x08 (the bytes
// reversed) gives 1.
TEST(StatusToErrorCode, TheFirstByteDecidesUpToTwelveThenTheCodeOfTheOtherTwo) {
  struct Case {
    uint8_t s0, s1, s2;
    int32_t code;
  };
  const Case cases[] = {
      {0, 0, 0, 0},        {1, 0, 0, 1111},     {2, 0, 0, 1015},     {3, 0, 0, 1002},     {4, 0, 0, 1006},
      {5, 0, 0, 1017},     {6, 0, 0, 1014},     {7, 0, 0, 1008},     {8, 0, 0, 1016},     {9, 0, 0, 1001},
      {10, 0, 0, 1013},    {11, 0, 0, 1112},    {12, 0, 0, 1106},
      // A known first byte wins over the code.
      {5, 0x07, 0x07, 1017}, {0, 0x08, 0x08, 0},
      {13, 0x07, 0x07, 1003}, {13, 0x08, 0x07, 1113}, {13, 0x08, 0x08, 1004}, {200, 0x09, 0x07, 1103},
      {13, 0x09, 0x0F, 1103}, {13, 0x0A, 0x0F, 1109}, {255, 0x0E, 0x0F, 1109},
      {13, 0x00, 0x00, 1},    {13, 0x09, 0x09, 1},    {13, 0x07, 0x08, 1},    {128, 0x0F, 0x0E, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.code, CUSBPrinter23::StatusToErrorCode(c.s0, c.s1, c.s2))
        << int(c.s0) << " " << int(c.s1) << " " << int(c.s2);
  }
}

TEST(PrinterStatusToErrorCode, ErrorsFromBytesThreeToFiveWarningsFromByteTwoStateFromTheFirstTwo) {
  struct Case {
    std::array<uint8_t, 6> status;
    int32_t code;
    int32_t printerStatus;
    int32_t detail;
  };
  // A state word counts only when both bytes match, so 0x2001 and 0x0020 give printerStatus 0. The
  // 0x60 expectation follows BuildProfile::kIsSecond, so it differs between builds.
  const Case cases[] = {
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 0, 0, 0},
      {{0x20, 0x00, 0x00, 0x00, 0x00, 0x00}, 0, 1, 0},
      {{0x30, 0x00, 0x00, 0x00, 0x00, 0x00}, 0, 2, 0},
      {{0x80, 0x00, 0x00, 0x00, 0x00, 0x00}, 0, 2, 0},
      {{0x50, 0x00, 0x00, 0x00, 0x00, 0x00}, 0, 3, 0},
      {{0x60, 0x00, 0x00, 0x00, 0x00, 0x00}, 0, BuildProfile::kIsSecond ? 2 : 0, 0},
      {{0x20, 0x01, 0x00, 0x00, 0x00, 0x00}, 0, 0, 0},
      {{0x00, 0x20, 0x00, 0x00, 0x00, 0x00}, 0, 0, 0},
      // Warnings count only without an error.
      {{0x30, 0x00, 0x40, 0x00, 0x00, 0x00}, 1011, 2, 0},
      {{0x20, 0x00, 0x80, 0x00, 0x00, 0x00}, 1011, 1, 0},
      {{0x00, 0x00, 0x20, 0x00, 0x00, 0x00}, 0, 0, 0},
      {{0x00, 0x00, 0xC0, 0x00, 0x00, 0x00}, 0, 0, 0},
      {{0x00, 0x00, 0x40, 0x01, 0x00, 0x00}, 1111, 0, 0},
      {{0x50, 0x00, 0x00, 0x0D, 0x07, 0x07}, 1003, 3, 0x0707},
      {{0x00, 0x00, 0x00, 0x07, 0x12, 0x34}, 1008, 0, 0x1234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.status));
    // 77 in every field shows whether the decoder clears the whole record; detail2 and reserved3
    // must come back 0.
    QXDStatusInfo info = {77, 77, 77, 77};
    EXPECT_EQ(c.code, CUSBPrinter23::PrinterStatusToErrorCode(c.status.data(), &info));
    EXPECT_EQ(c.printerStatus, info.printerStatus);
    EXPECT_EQ(c.detail, info.detail);
    EXPECT_EQ(0, info.detail2);
    EXPECT_EQ(0, info.reserved3);
    // The code must not depend on whether a record is passed.
    EXPECT_EQ(c.code, CUSBPrinter23::PrinterStatusToErrorCode(c.status.data(), nullptr));
  }
}

TEST(JobStatusToErrorCode, RunningJobsAreUnfinishedAndFinishedOnesCarryTheirResult) {
  struct Case {
    std::array<uint8_t, 4> job;
    bool finished;
    int32_t code;
  };
  // Sub-state 0 finishes with 0 whatever its last two bytes hold. A stopped sub-state with a code
  // outside its row, a sub-state from 0x81 to 0xFF without a row, and any state other than 16, 32,
  // 80 and 128 all finish with 1.
  const Case cases[] = {
      {{16, 0xFF, 0xFF, 0xFF}, false, 0},
      {{32, 0x01, 0x00, 0x00}, false, 0},
      {{80, 0x00, 0x00, 0x00}, false, 0},
      {{128, 0x00, 0x00, 0x00}, true, 0},
      {{128, 0x00, 0x12, 0x34}, true, 0},
      {{128, 0x80, 0x00, 0x00}, true, 1300},
      {{128, 0x80, 0x10, 0x00}, true, 1301},
      {{128, 0x80, 0x20, 0x00}, true, 1},
      {{128, 0x90, 0x00, 0x00}, true, 1310},
      {{128, 0x90, 0x10, 0x00}, true, 1311},
      {{128, 0x90, 0x20, 0x00}, true, 1},
      {{128, 0xA0, 0x00, 0x00}, true, 1320},
      {{128, 0xA0, 0x10, 0x00}, true, 1321},
      {{128, 0xA0, 0x20, 0x00}, true, 1322},
      {{128, 0xA0, 0x30, 0x00}, true, 1},
      {{128, 0xA0, 0x10, 0x01}, true, 1},
      {{128, 0x01, 0x00, 0x00}, true, 1111},
      {{128, 0x0C, 0x00, 0x00}, true, 1106},
      {{128, 0x7F, 0x08, 0x08}, true, 1004},
      {{128, 0x0D, 0x07, 0x07}, true, 1003},
      {{128, 0x81, 0x00, 0x00}, true, 1},
      {{128, 0xFF, 0x00, 0x00}, true, 1},
      {{0, 0x00, 0x00, 0x00}, true, 1},
      {{64, 0x00, 0x00, 0x00}, true, 1},
      {{255, 0x00, 0x00, 0x00}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.job));
    // -7 is never a decoder result, so a code left unwritten fails the comparison.
    int32_t code = -7;
    EXPECT_EQ(c.finished, CUSBPrinter23::JobStatusToErrorCode(c.job.data(), &code));
    EXPECT_EQ(c.code, code);
    // finished must not depend on the code pointer.
    EXPECT_EQ(c.finished, CUSBPrinter23::JobStatusToErrorCode(c.job.data(), nullptr));
  }
}

}  // namespace
}  // namespace qx::testing
