// The 23 family's commands other than the information request: job status, size check, media
// remaining, error history, settings and maintenance, each against its frame and reply bytes.
#include <gtest/gtest.h>

#include "sim/family23/family23_test_host.h"

namespace qx::testing {
namespace {

using sim::JobPhase23;
using sim::Printer23Config;

class Family23CommandsTest : public Family23Test {};

// The expected reply has the job number at bytes 4..5, its four state bytes at 8..11, deck 1's six
// status bytes at 14..19 and deck 2's at 20..25; the rest is zero.
TEST_F(Family23CommandsTest, JobStatusReplyCarriesTheJobAndBothDeckStatuses) {
  AddPrinter23(2121);
  family_->SetDeckStatus(1, {0x30, 0x00, 0x40, 0x00, 0x12, 0x34});
  family_->SetDeckStatus(2, {0x50, 0x00, 0x00, 0x09, 0x07, 0x0F});
  family_->SetJob(0x0102, {{{0x80, 0xA0, 0x20, 0x00}, 1}});
  const Bytes expected = {0xE4, 0x56, 0x31, 0x30, 0x01, 0x02, 0x00, 0x00, 0x80, 0xA0, 0x20, 0x00, 0x00,
                          0x00, 0x30, 0x00, 0x40, 0x00, 0x12, 0x34, 0x50, 0x00, 0x00, 0x09, 0x07, 0x0F};
  EXPECT_EQ(Ask({0x1B, 0x56, 0x31, 0x30, 0x01, 0x02}, 64), expected);
  // The same deck states in the information block.
  const Bytes info = Info('0');
  // The information reply for both decks ('0') carries deck 1's status at byte 128 and deck 2's at
  // byte 192.
  EXPECT_EQ(Slice(info, 128, 6), Slice(expected, 14, 6));
  EXPECT_EQ(Slice(info, 192, 6), Slice(expected, 20, 6));
}

TEST_F(Family23CommandsTest, JobStatesAdvanceWithPolls) {
  AddPrinter23(2100);
  // The phases are 0x10 for one poll, 0x20 for two, then 0x80, which stays, so six polls read 10,
  // 20, 20, 80, 80, 80.
  family_->SetJob(7, {{{0x10, 0, 0, 0}, 1}, {{0x20, 0, 0, 0}, 2}, {{0x80, 0, 0, 0}, 1}});
  const Bytes ask = {0x1B, 0x56, 0x31, 0x30, 0x00, 0x07};
  std::vector<uint8_t> seen;
  for (int i = 0; i < 6; ++i) {
    auto r = Ask(ask, 26);
    ASSERT_TRUE(r && r->size() == 26u);
    EXPECT_EQ(Big16(*r, 4), 7);
    seen.push_back((*r)[8]);
  }
  EXPECT_EQ(seen, (std::vector<uint8_t>{0x10, 0x20, 0x20, 0x80, 0x80, 0x80}));
  // A job the printer does not know, and job 0 which the host asks for the deck states only.
  for (uint16_t job : {8, 0}) {
    auto r = Ask({0x1B, 0x56, 0x31, 0x30, static_cast<uint8_t>(job >> 8), static_cast<uint8_t>(job)}, 26);
    ASSERT_TRUE(r && r->size() == 26u);
    EXPECT_EQ(Big16(*r, 4), job);
    // Neither job has a script, so the job number is echoed and the state bytes are zero.
    EXPECT_EQ(Slice(*r, 8, 4), Bytes(4, 0));
  }
  // With the scripts gone, job 7 reads as unknown too.
  family_->ClearJobs();
  auto r = Ask(ask, 26);
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)[8], 0);
}

TEST_F(Family23CommandsTest, PrintSizeCheckAnswersPerDeck) {
  Printer23Config c = *Printer23Config::ForPrinterId(2101);
  c.deck(1).printableSizes = {{1864, 1228}};
  c.deck(2).printableSizes = {{1864, 1228}, {1864, 2422}};
  AddPrinter23(c);
  // Reply byte 3 echoes printSizeAnswer. Bytes 4 and 5 are 0 when deck 1 or deck 2 lists the size
  // in frame order and 1 when it does not, so 1864x2422 fails only on deck 1 and the swapped
  // 1228x1864 fails on both.
  struct Case {
    Bytes frame;
    uint8_t general;
    Bytes reply;
  } cases[] = {
      {{0x1B, 0x56, 0x33, 0x00, 0x07, 0x48, 0x04, 0xCC, 0x00, 0x00}, 0, {0xE4, 0x56, 0x33, 0x00, 0x00, 0x00}},
      {{0x1B, 0x56, 0x33, 0x00, 0x07, 0x48, 0x09, 0x76, 0x80, 0x00}, 0, {0xE4, 0x56, 0x33, 0x00, 0x01, 0x00}},
      {{0x1B, 0x56, 0x33, 0x00, 0x04, 0xCC, 0x07, 0x48, 0x00, 0x00}, 1, {0xE4, 0x56, 0x33, 0x01, 0x01, 0x01}},
      {{0x1B, 0x56, 0x33, 0x00, 0x07, 0x48, 0x04, 0xCC, 0x00, 0x00}, 255, {0xE4, 0x56, 0x33, 0xFF, 0x00, 0x00}},
  };
  for (const Case& k : cases) {
    family_->Update([&](Printer23Config& p) { p.printSizeAnswer = k.general; });
    EXPECT_EQ(Ask(k.frame, 64), k.reply);
  }
  // The last case asked for 1864x1228 without matte, so that is what the record holds.
  const auto check = family_->record().lastSizeCheck;
  ASSERT_TRUE(check.has_value());
  EXPECT_EQ(check->first, 1864);
  EXPECT_EQ(check->second, 1228);
  EXPECT_FALSE(check->matte);
  Ask({0x1B, 0x56, 0x33, 0x00, 0x07, 0x48, 0x09, 0x76, 0x80, 0x00}, 64);
  EXPECT_TRUE(family_->record().lastSizeCheck->matte);
}

TEST_F(Family23CommandsTest, MediaRemainingPerDeckWithAZeroFourthByte) {
  Printer23Config c = *Printer23Config::ForPrinterId(36);
  c.deck(1).paperRemain = 0x0123;
  c.deck(2).paperRemain = 0x0456;
  AddPrinter23(c);
  // Here each deck's reply carries its paperRemain, big-endian, at bytes 4..5.
  EXPECT_EQ(Ask({0x1B, 0x56, 0x34, '1'}, 16), (Bytes{0xE4, 0x56, 0x34, 0x00, 0x01, 0x23}));
  EXPECT_EQ(Ask({0x1B, 0x56, 0x34, '2'}, 16), (Bytes{0xE4, 0x56, 0x34, 0x00, 0x04, 0x56}));
  // What is left once the queued jobs are printed can differ from what the deck holds now.
  family_->Update([](Printer23Config& p) { p.deck(2).remainAfterAllJobs = 0x8000; });
  EXPECT_EQ(Ask({0x1B, 0x56, 0x34, '2'}, 16), (Bytes{0xE4, 0x56, 0x34, 0x00, 0x80, 0x00}));
  // The information reply for deck 2 still shows the 0x0456 the deck holds.
  EXPECT_EQ(Big16(Info('2'), 128 + 22), 0x0456);
}

// The 320 history bytes a host decodes from the reply's hexadecimal characters.
Bytes DecodeHistory(const Bytes& reply) {
  auto nibble = [](uint8_t c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;  // lower case or anything else: not what the printer sends
  };
  Bytes out;
  // Characters start at byte 6, two per byte, high nibble first; a single character out of range
  // voids the whole decode.
  for (size_t i = 0; i < 320 && 7 + 2 * i < reply.size(); ++i) {
    const int hi = nibble(reply[6 + 2 * i]), lo = nibble(reply[7 + 2 * i]);
    if (hi < 0 || lo < 0) return {};
    out.push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return out;
}

// Records are 16 bytes, five to an entry, in four entries: record r of entry e starts at
// (e*5+r)*16, 320 bytes in all, and entry 4 or record 5 is refused.
TEST_F(Family23CommandsTest, ErrorHistoryInHexadecimalCharactersPerDeck) {
  Printer23Config c = *Printer23Config::ForPrinterId(2131);
  ASSERT_TRUE(sim::PutHistoryRecord(&c.deck(1), 0, 0, 0xAB, 0x0C, 12345678));
  ASSERT_TRUE(sim::PutHistoryRecord(&c.deck(1), 3, 4, 0x01, 0xF0, 42));
  ASSERT_TRUE(sim::PutHistoryRecord(&c.deck(2), 1, 2, 0x5E, 0x00, 99999999));
  EXPECT_FALSE(sim::PutHistoryRecord(&c.deck(2), 4, 0, 1, 1, 1));
  EXPECT_FALSE(sim::PutHistoryRecord(&c.deck(2), 0, 5, 1, 1, 1));
  AddPrinter23(c);

  auto one = Ask({0x1B, 0x72, 0x45, '1'}, 1024);
  ASSERT_TRUE(one.has_value());
  // 646 is 6 header bytes plus 640 characters, the 0x0280 in bytes 4..5.
  ASSERT_EQ(one->size(), 646u);
  EXPECT_EQ(Slice(*one, 0, 6), (Bytes{0xE4, 0x72, 0x45, '1', 0x02, 0x80}));
  // Record 0 of entry 0 starts at character 6: its byte 1 and byte 7 and its BCD count.
  EXPECT_EQ(std::string(one->begin() + 6, one->begin() + 38), "000C0000000000AB0000000012345678");
  const Bytes h1 = DecodeHistory(*one);
  ASSERT_EQ(h1.size(), 320u);
  // Entry 3, record 4 sits at (3*5+4)*16 = 304: 0xF0 at byte 1, 0x01 at byte 7, and the count 42
  // as BCD in bytes 12..15.
  EXPECT_EQ(Slice(h1, 304, 16), (Bytes{0, 0xF0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x42}));

  auto two = Ask({0x1B, 0x72, 0x45, '2'}, 1024);
  ASSERT_TRUE(two && two->size() == 646u);
  EXPECT_EQ(Slice(*two, 0, 6), (Bytes{0xE4, 0x72, 0x45, '2', 0x02, 0x80}));
  const Bytes h2 = DecodeHistory(*two);
  ASSERT_EQ(h2.size(), 320u);
  Bytes expected(320, 0);
  // Entry 1, record 2: 0x5E at byte 7 and the count 99999999 as four 0x99 BCD bytes; its byte 1
  // was 0.
  expected[(5 + 2) * 16 + 7] = 0x5E;
  for (size_t i = 0; i < 4; ++i) expected[(5 + 2) * 16 + 12 + i] = 0x99;
  EXPECT_EQ(h2, expected);
}

TEST_F(Family23CommandsTest, SettingsAreWrittenBackIntoTheInformationBlock) {
  AddPrinter23(2140);
  struct Case {
    Bytes frame;
    size_t replyByte;
    uint8_t value;
  } cases[] = {
      {{0x1B, 0x53, 0x53, 0x1E}, 26, 0x1E},  // sleep time
      {{0x1B, 0x53, 0x53, 0xFF}, 26, 0xFF},  // what the host sends for a value above 255
      {{0x1B, 0x53, 0x4E, 0x80}, 27, 0x80},  // serial switch off
      {{0x1B, 0x53, 0x4E, 0x00}, 27, 0x00},
      {{0x1B, 0x53, 0x50, 0x80}, 28, 0x80},  // initial setting off
      {{0x1B, 0x53, 0x50, 0x00}, 28, 0x00},
  };
  // Each setting moves only its own byte of the information block: sleep at 26, the serial switch
  // at 27 and the initial setting at 28.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.replyByte);
    const Bytes before = Info('0');
    EXPECT_EQ(Send(k.frame), wire::kOk);
    EXPECT_FALSE(Read(16, kSilenceMs).has_value());  // settings have no reply
    Bytes after = Info('0');
    ASSERT_EQ(after.size(), 256u);
    EXPECT_EQ(after[k.replyByte], k.value);
    after[k.replyByte] = before[k.replyByte];
    EXPECT_EQ(after, before);  // nothing else moved
  }
  // The configuration keeps the last value sent for each setting.
  const Printer23Config c = family_->config();
  EXPECT_EQ(c.sleepTime, 0xFF);
  EXPECT_EQ(c.iSerial, 0x00);
  EXPECT_EQ(c.initialSettingP, 0x00);
}

TEST_F(Family23CommandsTest, InkSkipAndPreHeatAreTakenForEachDeck) {
  AddPrinter23(36);
  // The deck characters '0', '1' and '2' are all taken for both commands.
  for (uint8_t d : {'0', '1', '2'}) {
    EXPECT_EQ(Send({0x1B, 0x45, 0x4A, d}), wire::kOk);
    EXPECT_EQ(Send({0x1B, 0x45, 0x48, d}), wire::kOk);
  }
  EXPECT_FALSE(Read(16, kSilenceMs).has_value());
  const auto r = family_->record();
  EXPECT_EQ(r.inkSkips, (Bytes{'0', '1', '2'}));
  // All three preheats were taken, so each deck looked at was clear.
  EXPECT_EQ(r.preHeats, (Bytes{'0', '1', '2'}));
  EXPECT_EQ(r.ignoredTransfers, 0u);
}

}  // namespace
}  // namespace qx::testing
