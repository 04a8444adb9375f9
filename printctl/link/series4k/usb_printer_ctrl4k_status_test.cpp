// The decoders of the 4k-series command set: status blocks, counters, error history, the serial's
// characters, the frame test of the waits and the series rules. No printer is needed.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "link/series4k/usb_printer_ctrl4k.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinterCtrl4k;

// One status block and its expected result; fields are named and placed as the decoders read them.
struct StatusCase4k {
  uint8_t stage;
  uint16_t d;  // bytes 10-11
  uint8_t a;   // byte 12
  uint8_t b;   // byte 13
  uint16_t e;  // bytes 14-15
  uint8_t f;   // byte 16
  int32_t code;
  int32_t state;
};

// A 48-byte block, zero except the two lead bytes and the fields each case sets.
std::vector<uint8_t> StatusBlock(const StatusCase4k& c) {
  std::vector<uint8_t> block(48, 0);
  block[0] = '0';
  block[1] = '.';
  block[6] = c.stage;
  block[10] = static_cast<uint8_t>(c.d >> 8);
  block[11] = static_cast<uint8_t>(c.d);
  block[12] = c.a;
  block[13] = c.b;
  block[14] = static_cast<uint8_t>(c.e >> 8);
  block[15] = static_cast<uint8_t>(c.e);
  block[16] = c.f;
  return block;
}

// Shows the fields in hex under SCOPED_TRACE, so a failing row can be found.
std::string Describe(const StatusCase4k& c) {
  char text[96];
  std::snprintf(text, sizeof(text), "stage %02X d %04X a %02X b %02X e %04X f %02X", c.stage, c.d, c.a, c.b, c.e,
                c.f);
  return text;
}

// Rows follow decoder A's rule order, and many set a field that a later rule would also match, so
// any reordering of the rules fails here.
TEST(Ctrl4kStatusTest, SeriesOtherThan8DecodeByTheFirstMatchingRule) {
  const StatusCase4k cases[] = {
      // stage, d, a, b, e, f -> code, state
      {0, 0x0800, 0x02, 0x08, 0x2000, 0xFF, 1013, 0},  // 0x0800 whatever else the block holds
      {0, 0x0000, 0, 0, 0x2000, 0, 1109, 0},
      {0, 0x0000, 0, 0, 0x2040, 0, 1109, 0},
      {0, 0x2200, 0, 0, 0x2010, 0, 1109, 0},  // the error code before the status code
      {0, 0x2213, 0, 0, 0, 0, 1103, 0},
      {0, 0x2620, 0, 0, 0, 0, 1103, 0},
      {0, 0x2305, 0, 0, 0, 0, 1104, 0},
      {0, 0x2820, 0, 0, 0, 0, 1104, 0},
      {0, 0x2001, 0, 0, 0x0150, 0, 1, 0},  // other 0x2xxx before the error codes
      {0, 0x2FFF, 0, 0, 0, 0, 1, 0},
      {0, 0x1112, 0, 0, 0x0150, 0, 1106, 0},
      {0, 0x0000, 0, 0, 0x0801, 0, 1107, 0},
      {0, 0x0000, 0, 0, 0x0802, 0, 1108, 0},
      {0, 0x0000, 0, 0, 0x0803, 0, 1109, 0},
      {0, 0x0000, 0, 0, 0x0809, 0, 1109, 0},
      {0, 0x1111, 0, 0, 0, 0, 1102, 0},
      {0, 0x1113, 0, 0, 0, 0, 1102, 0},
      {0, 0x1120, 0, 0, 0, 0, 1102, 0},
      {0, 0x1114, 0, 0, 0, 0, 1003, 0},
      {0, 0x1117, 0, 0, 0, 0, 1003, 0},
      {0, 0x1121, 0, 0, 0, 0, 1003, 0},
      {0, 0x1123, 0, 0, 0, 0, 1003, 0},
      {0, 0x1118, 0, 0x08, 0, 0, 1, 0},  // other 0x1xxx before the error bytes
      {0, 0x1000, 0, 0, 0, 0, 1, 0},
      {0, 0x3300, 0, 0x08, 0, 0, 1105, 0},
      {0, 0x3800, 0, 0, 0, 0, 1105, 0},
      {0, 0x3001, 0, 0, 0, 0, 1, 0},
      {0, 0x0000, 0, 0x08, 0x0210, 0, 1008, 0},
      {0, 0x0000, 0, 0, 0x0210, 0, 1006, 0},
      {0, 0x0000, 0, 0, 0x02F0, 0, 1015, 0},
      {0, 0x0000, 0, 0, 0x0201, 0, 1017, 0},
      {0, 0x0000, 0, 0x80, 0, 0, 1016, 0},
      {0, 0x0000, 0, 0x01, 0, 0, 1002, 0},
      {0, 0x0000, 0x02, 0, 0x0203, 0, 1001, 0},
      {0, 0x0000, 0x10, 0, 0, 0, 1101, 0},
      {0, 0x0000, 0, 0, 0x0203, 0, 1014, 0},
      {0, 0x0004, 0, 0, 0x1000, 0, 1011, 3},
      {0, 0x0000, 0x04, 0, 0, 0, 1, 0},
      {0, 0x0000, 0, 0x02, 0, 0, 1, 0},
      {0, 0x0002, 0, 0, 0x0001, 0, 1, 2},
      {0, 0x0000, 0, 0, 0, 0xFF, 0, 0},  // the flags play no part
      {0, 0x0002, 0, 0, 0, 0, 0, 2},
      {0, 0x0004, 0, 0, 0, 0, 0, 3},
      {'P', 0x0004, 0, 0, 0, 0, 0, 1},
      {'x', 0x0002, 0, 0, 0, 0, 0, 1},  // any stage byte is busy for the state
      {0, 0x0001, 0, 0, 0, 0, 1, 0},
      {0, 0x0006, 0, 0, 0, 0, 1, 0},
      {0, 0x4000, 0, 0, 0, 0, 1, 0},
  };
  for (const StatusCase4k& c : cases) {
    SCOPED_TRACE(Describe(c));
    int32_t state = -1;
    EXPECT_EQ(c.code, CUSBPrinterCtrl4k::ConvertStatusA(StatusBlock(c).data(), &state));
    EXPECT_EQ(c.state, state);
    // Decoded again with no state pointer: the code must not depend on whether the state is asked
    // for.
    EXPECT_EQ(c.code, CUSBPrinterCtrl4k::ConvertStatusA(StatusBlock(c).data(), nullptr));
  }
}

// Decoder B's rows: error codes come before bytes a and b, and 0xFF flags before the 0x1000
// warning; d 4 is not idle here.
TEST(Ctrl4kStatusTest, Series8DecodesByItsOwnRules) {
  const StatusCase4k cases[] = {
      {0, 0x0000, 0x10, 0, 0x0803, 0, 1109, 0},  // the error codes first
      {0, 0x0000, 0, 0, 0x2020, 0, 1103, 0},
      {0, 0x0000, 0, 0, 0x2000, 0, 1109, 0},
      {0, 0x0000, 0, 0, 0x0802, 0, 1108, 0},
      {0, 0x0000, 0, 0, 0x0801, 0, 1107, 0},
      {0, 0x0000, 0x10, 0x08, 0, 0, 1101, 0},
      {0, 0x0000, 0x08, 0, 0, 0, 1014, 0},
      {0, 0x2230, 0, 0x08, 0, 0, 1006, 0},
      {0, 0x2220, 0, 0, 0, 0, 1103, 0},
      {0, 0x2250, 0, 0, 0, 0, 1103, 0},
      {0, 0x2201, 0, 0x04, 0, 0, 1, 0},
      {0, 0x1140, 0, 0x04, 0, 0, 1003, 0},
      {0, 0x0000, 0, 0x04, 0, 0, 1008, 0},
      {0, 0x0800, 0x02, 0, 0, 0, 1013, 0},
      {0, 0x0400, 0, 0, 0, 0, 1110, 0},
      {0, 0x1150, 0x02, 0, 0, 0, 1005, 0},
      {0, 0x1150, 0, 0, 0, 0, 1003, 0},
      {0, 0x0000, 0, 0x01, 0, 0xFF, 1002, 0},
      {0, 0x0000, 0, 0, 0x1000, 0xFF, 102, 0},  // printing before the warning
      {0, 0x0000, 0, 0, 0, 0xFF, 102, 0},
      {0, 0x0000, 0, 0, 0x1000, 0, 1011, 0},
      {0, 0x0004, 0, 0, 0, 0, 1, 0},  // no idle states of their own
      {0, 0x0000, 0x01, 0, 0, 0, 1, 0},
      {0, 0x0000, 0, 0, 0x0150, 0, 1, 0},
      {0, 0x0000, 0, 0, 0, 0x77, 0, 0},
      {'S', 0x0000, 0, 0, 0, 0, 0, 1},
  };
  for (const StatusCase4k& c : cases) {
    SCOPED_TRACE(Describe(c));
    int32_t state = -1;
    EXPECT_EQ(c.code, CUSBPrinterCtrl4k::ConvertStatusB(StatusBlock(c).data(), &state));
    EXPECT_EQ(c.state, state);
  }
}

TEST(Ctrl4kStatusTest, ConvertStatusChoosesTheDecoderByTheControllersSeries) {
  // d 2 is idle for decoder A (code 0) but gives 1 under series 8's decoder B, so the code shows
  // which decoder ran.
  const StatusCase4k idleA = {0, 0x0002, 0, 0, 0, 0, 0, 2};
  const struct {
    int16_t printerID;
    int32_t code;
  } cases[] = {{19, 1}, {180, 0}, {14, 0}, {-1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printerID);
    // The controller is never opened: choosing a decoder needs only printerID.
    CUSBPrinterCtrl4k ctrl(0);
    ctrl.printerID = c.printerID;
    EXPECT_EQ(c.code, ctrl.ConvertStatus(StatusBlock(idleA).data(), nullptr));
  }
}

TEST(Ctrl4kStatusTest, PrintingStages) {
  for (char stage : std::string("1CMPSY")) EXPECT_TRUE(CUSBPrinterCtrl4k::IsPrintingStage(stage)) << stage;
  // Lower case, other letters and digits, space and 0xFF are not printing stages.
  for (char stage : std::string("0cmAZ2 \xFF")) EXPECT_FALSE(CUSBPrinterCtrl4k::IsPrintingStage(stage)) << stage;
  // NUL is checked apart, since it would end the string literal above.
  EXPECT_FALSE(CUSBPrinterCtrl4k::IsPrintingStage('\0'));
}

// Information waits short only for the newer series: series 8, 10, 13 and, where it is of the 4k
// series, 12 (in the second build model 16's).
TEST(Ctrl4kStatusTest, InformationWaitsBySeries) {
  struct Case {
    int16_t printerID;
    uint32_t wait;
  };
  // Full build: the newer series wait 50, all others 5000, including unknown ids 1 and -1.
  const Case fullCases[] = {{19, 50},   {170, 50},  {174, 50},  {180, 50},  {183, 50},  {181, 50}, {185, 50},
                            {14, 5000}, {15, 5000}, {131, 5000}, {151, 5000}, {141, 5000}, {1, 5000}, {-1, 5000}};
  const Case secondCases[] = {{19, 50}, {22, 50}, {26, 50}, {25, 5000}, {14, 5000}, {17, 5000}, {20, 5000}};
  // BuildProfile::kIsSecond picks the table for the build under test.
  const std::span<const Case> cases =
      printctl::BuildProfile::kIsSecond ? std::span<const Case>(secondCases) : std::span<const Case>(fullCases);
  for (const Case& c : cases) EXPECT_EQ(c.wait, CUSBPrinterCtrl4k::GetInfoWaitTime(c.printerID)) << c.printerID;
}

// The job's frame is the bit set in after but not in before, and it is free once that bit is clear
// in flags: before 0x00, after 0x80, flags 0x41 lacks 0x80, so it is released; with both bits
// taken, 0x80 decides.
TEST(Ctrl4kStatusTest, FrameReleaseFollowsTheFrameTheJobTook) {
  const struct {
    uint16_t before, after;
    uint8_t flags;
    bool released;
  } cases[] = {
      {0x00, 0x80, 0x40, true},  {0x00, 0x80, 0x80, false}, {0x00, 0x80, 0xC0, false},
      {0x00, 0x80, 0x00, true},  {0x00, 0x80, 0x3F, true},  {0x00, 0x80, 0x41, true},
      {0x00, 0x40, 0x80, true},  {0x00, 0x40, 0x40, false}, {0x40, 0xC0, 0x40, true},
      {0x40, 0xC0, 0x80, false}, {0x80, 0xC0, 0x80, true},  {0x80, 0xC0, 0x40, false},
      {0x00, 0xC0, 0x40, true},  {0x00, 0xC0, 0x80, false},  // frame 1 decides when both were taken
      {0x00, 0x00, 0x80, false}, {0x80, 0x80, 0x40, false},  // no frame taken: only an empty memory ends it
      {0x00, 0x00, 0x00, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.released, CUSBPrinterCtrl4k::IsFrameReleased(c.before, c.after, c.flags))
        << "before " << c.before << " after " << c.after << " flags " << int(c.flags);
  }
}

// printed = total - remaining only while remaining lies from 0 to total: 5 and 2 give 3, while 5
// and 7 or 5 and -1 give 0.
TEST(Ctrl4kStatusTest, PrintedCountIsTotalLessRemainingWithinTheJob) {
  const struct {
    int32_t total, remaining, printed;
  } cases[] = {{5, 7, 0}, {5, 2, 3}, {5, 5, 0}, {5, 0, 5}, {5, -1, 0}, {0, 0, 0}, {1, 0, 1}};
  for (const auto& c : cases) {
    CUSBPrinterCtrl4k ctrl(0);
    ctrl.totalSheets = c.total;
    ctrl.remainingSheets = c.remaining;
    EXPECT_EQ(c.printed, ctrl.GetPrintedCount()) << c.total << " " << c.remaining;
  }
}

// Each byte holds two decimal digits, high nibble first: 0x12 0x34 0x56 gives 123456, and 0x00
// 0x01 0x00 gives 100.
TEST(Ctrl4kStatusTest, CountersAreSixBcdDigitsHighNibbleFirst) {
  const struct {
    uint8_t digits[3];
    int32_t value;
  } cases[] = {{{0x12, 0x34, 0x56}, 123456}, {{0x00, 0x00, 0x00}, 0}, {{0x99, 0x99, 0x99}, 999999},
               {{0x00, 0x01, 0x00}, 100}};
  for (const auto& c : cases) EXPECT_EQ(c.value, CUSBPrinterCtrl4k::DecodeBcdCounter(c.digits)) << c.value;
}

// Each 16-character entry is two hex digits for code1, two for code2, then a six-digit decimal
// count; lower-case hex reads as well, so "0a0f000010" gives 0x0A, 0x0F and 10.
TEST(Ctrl4kStatusTest, ErrorHistoryEntriesAreHexCodesAndADecimalCount) {
  const struct {
    const char* text;  // 16 characters
    uint8_t code1, code2;
    int32_t count;
  } cases[] = {
      {"1A2B000123999999", 0x1A, 0x2B, 123},  // the last six characters are not read
      {"FF00999999000000", 0xFF, 0x00, 999999},
      {"0a0f000010000000", 0x0A, 0x0F, 10},
      {"0000000000000000", 0, 0, 0},
      {"ZZ1G12x456000000", 0, 1, 12},  // a character that is no digit ends its field
  };
  // A four-byte header comes before the entries; the rows cycle until every entry is filled.
  std::vector<uint8_t> reply = {0xE4, 'j', '6', 'E'};
  for (int i = 0; i < CUSBPrinterCtrl4k::kErrorHistoryEntries; ++i) {
    const char* text = cases[i % std::size(cases)].text;
    reply.insert(reply.end(), text, text + 16);
  }
  // The header plus 16 characters per entry must give exactly kErrorHistoryReplySize.
  ASSERT_EQ(CUSBPrinterCtrl4k::kErrorHistoryReplySize, reply.size());
  QX4ErrorHistoryEntry entries[CUSBPrinterCtrl4k::kErrorHistoryEntries];
  // Filled with 0xEE so any write to the reserved bytes shows.
  std::memset(entries, 0xEE, sizeof(entries));
  CUSBPrinterCtrl4k::DecodeErrorHistory(reply.data(), entries);
  for (int i = 0; i < CUSBPrinterCtrl4k::kErrorHistoryEntries; ++i) {
    const auto& c = cases[i % std::size(cases)];
    SCOPED_TRACE(std::to_string(i) + ": " + c.text);
    EXPECT_EQ(c.code1, entries[i].code1);
    EXPECT_EQ(c.code2, entries[i].code2);
    EXPECT_EQ(c.count, entries[i].count);
    EXPECT_EQ(0xEE, entries[i].reserved[0]);
    EXPECT_EQ(0xEE, entries[i].reserved[1]);
  }
}

// UTF-16 units go in and UTF-8 bytes come out, with '?' for a surrogate that has no partner;
// outSize counts the terminator, and only whole characters are written.
TEST(Ctrl4kStatusTest, SerialCharactersConvertToTheNarrowEncoding) {
  const struct {
    const char* name;
    std::vector<uint16_t> units;
    uint32_t outSize;
    std::string text;
  } cases[] = {
      {"ascii", {'A', 'B', '1', '2', '3', '4'}, 25, "AB1234"},
      {"stops at a NUL", {'A', 'B', 0, '2', '3', '4'}, 25, "AB"},
      {"two-byte", {0x00E9, 'x'}, 25, "\xC3\xA9x"},
      {"three-byte", {0x4E2D}, 25, "\xE4\xB8\xAD"},
      {"surrogate pair", {0xD83D, 0xDE00, 'z'}, 25, "\xF0\x9F\x98\x80z"},
      {"lone surrogate", {0xDE00, 'z'}, 25, "?z"},
      {"pair cut at the end", {'a', 0xD83D}, 25, "a?"},
      {"only whole characters fit", {'a', 0x00E9, 'b'}, 3, "a"},
      {"room for the terminator", {'a', 'b', 'c'}, 3, "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> utf16;
    for (uint16_t unit : c.units) {
      // Low byte first: the decoder reads little-endian units.
      utf16.push_back(static_cast<uint8_t>(unit));
      utf16.push_back(static_cast<uint8_t>(unit >> 8));
    }
    // Four '#' guard bytes past outSize catch any write beyond the buffer.
    std::vector<char> out(c.outSize + 4, '#');
    // With outSize 3, 'a' and é need 1+2+1 = 4 bytes, so only "a" fits, and "abc" gives "ab".
    CUSBPrinterCtrl4k::ConvertToAnsi(utf16.data(), static_cast<uint32_t>(c.units.size()), out.data(), c.outSize);
    EXPECT_EQ(c.text, std::string(out.data()));
    for (uint32_t i = c.outSize; i < out.size(); ++i) EXPECT_EQ('#', out[i]) << "written past the buffer at " << i;
  }
}

}  // namespace
}  // namespace qx::testing
