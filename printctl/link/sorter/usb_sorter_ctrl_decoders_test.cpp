// The sorter's replies as the library reports them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>

#include "link/sorter/usb_sorter_ctrl.h"

namespace qx::testing {
namespace {

using printctl::CUSBSorterCtrl;
using Reply = std::array<uint8_t, 8>;

// One input byte, whether the converter should list it, and the code it must write either way.
struct CodeCase {
  uint8_t value;
  bool listed;
  int32_t code;
};

void ExpectCodes(bool (*convert)(uint8_t, int32_t*), std::initializer_list<CodeCase> cases) {
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.value));
    // Starts at -7 so a converter that leaves `code` untouched fails the code check, including for
    // unlisted values, which must give 1.
    int32_t code = -7;
    EXPECT_EQ(c.listed, convert(c.value, &code));
    EXPECT_EQ(c.code, code);
  }
}

TEST(SorterErrorCodeTest, EveryRangeAndItsNeighbours) {
  // Each range is checked at both ends and at the values just outside it, plus 0 and 255. For
  // example, 192 lies between 176..191 and 193..194 and must be unlisted.
  ExpectCodes(&CUSBSorterCtrl::SorterErrorToErrorCode,
              {{0, true, 0},       {1, false, 1},      {159, false, 1},    {160, true, 2141},  {161, true, 2151},
               {175, true, 2165},  {176, true, 2170},  {191, true, 2185},  {192, false, 1},    {193, true, 2131},
               {194, true, 2132},  {195, false, 1},    {208, false, 1},    {209, true, 2121},  {214, true, 2126},
               {215, false, 1},    {224, false, 1},    {225, true, 2111},  {231, true, 2117},  {232, false, 1},
               {255, false, 1}});
}

TEST(SorterJobErrorCodeTest, EveryDetailAndItsNeighbours) {
  // Details 1 and 2 both give 1 because that range has oneCode set. Other ranges count up, as 18
  // gives 2012 does.
  ExpectCodes(&CUSBSorterCtrl::JobStateToErrorCode,
              {{0, true, 0},      {1, true, 1},      {2, true, 1},      {3, false, 1},     {16, false, 1},
               {17, true, 2011},  {18, true, 2012},  {19, true, 2013},  {20, false, 1},    {32, false, 1},
               {33, true, 2021},  {34, true, 2022},  {35, false, 1},    {49, true, 2031},  {50, true, 2032},
               {51, false, 1},    {238, false, 1}});
}

TEST(SorterBinStateTest, Nibbles) {
  EXPECT_EQ(0, CUSBSorterCtrl::BinStateToErrorCode(0));
  EXPECT_EQ(2101, CUSBSorterCtrl::BinStateToErrorCode(1));
  EXPECT_EQ(2102, CUSBSorterCtrl::BinStateToErrorCode(2));
  // Every nibble from 3 to 15 must give 1, the same code as an unknown reply.
  for (uint8_t nibble = 3; nibble < 16; ++nibble) EXPECT_EQ(1, CUSBSorterCtrl::BinStateToErrorCode(nibble));
}

TEST(SorterStatusDecoderTest, TheWorkedReplyIsValid) {
  // Byte 3 0x12 gives bins 2101 and 2102. Byte 5 0x40 has level bits 01, so level 2, and zero
  // switch bits, so both switches are 1. Byte 6 0x13 gives switch 3 as 1 and setting 3.
  const Reply reply = {0xE4, 0x50, 0x43, 0x12, 0x00, 0x40, 0x13, 0x00};
  PSSorterStatus s{};
  ASSERT_TRUE(CUSBSorterCtrl::DecodeSorterStatus(reply.data(), &s));
  EXPECT_EQ(2101, s.bin1State);
  EXPECT_EQ(2102, s.bin2State);
  EXPECT_EQ(0, s.orderState);
  EXPECT_EQ(2, s.level);
  EXPECT_EQ(1, s.switch1);
  EXPECT_EQ(1, s.switch2);
  EXPECT_EQ(1, s.switch3);
  EXPECT_EQ(3, s.setting);
}

TEST(SorterStatusDecoderTest, EachFieldByItsBits) {
  // Bytes 3 to 6 of a reply and the fields they give.
  struct Case {
    uint8_t b3, b4, b5, b6;
    PSSorterStatus expected;
  };
  // Second row traced: byte 3 0x01 gives bin 2 = 2101. Byte 4 0x01 gives order 1. Byte 5 0x80 has
  // level bits 10, so level 1. Byte 6 0x02 gives setting 2, with the switches still 1, 1 and 0.
  const Case cases[] = {
      {0x00, 0x00, 0x00, 0x00, {0, 1, 1, 0, 0, 0, 0, 3}},
      {0x01, 0x01, 0x80, 0x02, {1, 1, 1, 0, 2, 0, 2101, 1}},
      {0x20, 0xEE, 0x11, 0x10, {2, 0, 0, 1, 0, 2102, 0, 3}},
      {0x22, 0x00, 0x50, 0x01, {0, 0, 1, 0, 1, 2102, 2102, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << int(c.b3) << " " << int(c.b4) << " " << int(c.b5) << " "
                                      << int(c.b6));
    // Lead and letters are fixed. The decoder reads only bytes 3 to 6, so byte 7 is left 0.
    const Reply reply = {0xE4, 0x50, 0x43, c.b3, c.b4, c.b5, c.b6, 0x00};
    PSSorterStatus s{};
    ASSERT_TRUE(CUSBSorterCtrl::DecodeSorterStatus(reply.data(), &s));
    EXPECT_EQ(c.expected.orderState, s.orderState);
    EXPECT_EQ(c.expected.switch1, s.switch1);
    EXPECT_EQ(c.expected.switch2, s.switch2);
    EXPECT_EQ(c.expected.switch3, s.switch3);
    EXPECT_EQ(c.expected.setting, s.setting);
    EXPECT_EQ(c.expected.bin1State, s.bin1State);
    EXPECT_EQ(c.expected.bin2State, s.bin2State);
    EXPECT_EQ(c.expected.level, s.level);
  }
}

TEST(SorterStatusDecoderTest, AnyFieldOutOfRangeMakesTheReplyInvalid) {
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  };
  const Case cases[] = {
      {"bin 1 state 3", 3, 0x30},   {"bin 2 state 15", 3, 0x0F},  {"order 2", 4, 0x02},
      {"order 0xEF", 4, 0xEF},      {"level bits 11", 5, 0xC0},   {"switch 1 bits 10", 5, 0x20},
      {"switch 1 bits 11", 5, 0x30}, {"switch 2 value 2", 5, 0x02}, {"switch 3 value 2", 6, 0x20},
      {"setting 4", 6, 0x04},       {"setting 15", 6, 0x0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The all-zero reply decodes as valid in the test above, so the single changed byte is the
    // only cause of rejection.
    Reply reply = {0xE4, 0x50, 0x43, 0x00, 0x00, 0x00, 0x00, 0x00};
    // Out-of-range values come in several forms: a bad nibble in byte 3 (3 or 15), an unlisted
    // order byte, level bits 11, switch bits 10 or 11, and a setting of 4 or more, which takes the
    // early return.
    reply[c.at] = c.value;
    PSSorterStatus s{};
    EXPECT_FALSE(CUSBSorterCtrl::DecodeSorterStatus(reply.data(), &s));
  }
}

TEST(SorterJobStatusDecoderTest, FieldsOfAnEntry) {
  // Bytes 3 to 7 go straight into the entry. Only the value combines two bytes, and the lead and
  // letters are not checked here.
  const Reply reply = {0xE4, 0x50, 0x4A, 0x07, 0x12, 0x34, 0x0F, 0x21};
  PSSorterJobStatus entry{};
  CUSBSorterCtrl::DecodeJobStatus(reply.data(), &entry);
  EXPECT_EQ(7, entry.tag);
  EXPECT_EQ(0x1234, entry.value);
  EXPECT_EQ(15, entry.state);
  EXPECT_EQ(0x21, entry.detail);
}

}  // namespace
}  // namespace qx::testing
