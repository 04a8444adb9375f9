// The information a 4k-series printer answers: counters and firmware, media, paper, serial and
// printer numbers, printer values, access modes, test mode and the error history; and the settings
// it keeps for later reads: printer number, paper warning, mechanism switches, contrast tables.
#include <gtest/gtest.h>

#include <string>

#include "sim/series4k/family4k_models.h"
#include "sim/series4k/family4k_test_link.h"

namespace qx::testing {
namespace {

Bytes Text4k(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Join4k(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// A 48-byte block from its leading bytes and the bytes set further on.
Bytes Block4k(Bytes head, std::initializer_list<std::pair<size_t, uint8_t>> at = {}) {
  head.resize(48, 0);
  for (const auto& [i, v] : at) head[i] = v;
  return head;
}

const Bytes kCounterRead = {0x1B, 0x56, 0x23, 0x00};
const Bytes kAccessMode0 = {0x1B, 0x53, 0x00, 0x00};
const Bytes kAccessMode2 = {0x1B, 0x53, 0xC3, 0x3C};
const Bytes kAccessMode3 = {0x1B, 0x53, 0x96, 0x69};
const Bytes kKindCodeRead = {0x1B, 0x4B, 0x7F, 0x00};
const Bytes kTestModeOn4k = {0x1B, 0x76, 0x31, 0x00};
const Bytes kTestModeOff = {0x1B, 0x76, 0x30, 0x00};
const Bytes kHistoryRead = {0x1B, 0x6A, 0x36, 0x45};
const Bytes kDone4k = {0xE4, 0x44, 0x4F, 0x4E, 0x45};

class Info4kTest : public Printer4kTest {
 protected:
  // The write is taken and nothing comes back for it.
  void ExpectTakenWithoutReply(const Bytes& command) {
    const uint32_t before = family_->unansweredCommands();
    EXPECT_EQ(link_->Send(command), wire::kOk);
    EXPECT_EQ(function_->pendingBulkIn(), 0u);
    EXPECT_EQ(family_->unansweredCommands(), before + 1);
  }
};

TEST_F(Info4kTest, CounterBlockShowsTheLifeCounterOnlyInAccessMode2) {
  family_->Update([](sim::Printer4kState& s) {
    s.totalPrintCount = 123456;
    s.totalPrintCount2 = 7890;
    s.firmware = {"A1.234", "B2.345", "C3.456"};
  });
  const Bytes firmware = Join4k(Join4k(Text4k("A1.234"), Text4k("B2.345")), Bytes(6, 0));
  Bytes normal = Join4k(Bytes{0x23, 0x2E, 0, 0, 0, 0}, Join4k(firmware, Text4k("C3.456")));
  normal = Block4k(normal, {{33, 0x00}, {34, 0x78}, {35, 0x90}});
  EXPECT_EQ(link_->Ask(kCounterRead, 48), normal);

  ASSERT_EQ(link_->Send(kAccessMode2), wire::kOk);
  EXPECT_EQ(family_->state().accessMode, 2);
  Bytes guarded = normal;
  guarded[3] = 0x12;
  guarded[4] = 0x34;
  guarded[5] = 0x56;
  EXPECT_EQ(link_->Ask(kCounterRead, 48), guarded);

  ASSERT_EQ(link_->Send(kAccessMode0), wire::kOk);
  EXPECT_EQ(family_->state().accessMode, 0);
  EXPECT_EQ(link_->Ask(kCounterRead, 48), normal);
}

TEST_F(Info4kTest, CountersKeepSixDigitsAndFirmwareFieldsSixCharacters) {
  family_->Update([](sim::Printer4kState& s) {
    s.totalPrintCount2 = 1234567;  // shows 234567
    s.firmware = {"V1", "LONGER-TEXT", ""};
  });
  const std::optional<Bytes> block = link_->Ask(kCounterRead, 48);
  ASSERT_TRUE(block && block->size() == 48);
  EXPECT_EQ(Bytes(block->begin() + 33, block->begin() + 36), (Bytes{0x23, 0x45, 0x67}));
  EXPECT_EQ(Bytes(block->begin() + 6, block->begin() + 18), Text4k("V1    LONGER"));
  EXPECT_EQ(Bytes(block->begin() + 24, block->begin() + 30), Text4k("      "));
  EXPECT_EQ((*block)[18], 0);  // the field after the second version is not overwritten
}

TEST_F(Info4kTest, AccessModesFollowTheirCodesSentLowByteFirst) {
  struct Case {
    const char* name;
    Bytes command;
    int mode;  // afterwards; -1: unchanged
  } cases[] = {
      {"mode 1", {0x1B, 0x53, 0xA5, 0x5A}, 1},
      {"mode 2", kAccessMode2, 2},
      {"mode 3", kAccessMode3, 3},
      {"mode 0", kAccessMode0, 0},
      {"mode 3 high byte first", {0x1B, 0x53, 0x69, 0x96}, -1},
      {"an unknown code", {0x1B, 0x53, 0x12, 0x34}, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Start each case from mode 2, so that a refused code visibly leaves it there.
    family_->Update([](sim::Printer4kState& s) { s.accessMode = 2; });
    EXPECT_EQ(link_->Send(k.command), wire::kOk);
    EXPECT_EQ(family_->state().accessMode, k.mode < 0 ? 2 : k.mode);
    EXPECT_EQ(function_->pendingBulkIn(), 0u);  // an access code is never answered
  }
}

TEST_F(Info4kTest, TheKindCodeIsReadOnlyInAccessMode3) {
  UsePrinter(std::make_shared<sim::Family4k>(156));
  ExpectTakenWithoutReply(kKindCodeRead);
  ASSERT_EQ(link_->Send(kAccessMode3), wire::kOk);
  EXPECT_EQ(link_->Ask(kKindCodeRead, 7), (Bytes{0xE4, 0x4B, 0x7F, 0x00, 0x02, 0x00, 'V'}));
  ASSERT_EQ(link_->Send(kAccessMode0), wire::kOk);
  ExpectTakenWithoutReply(kKindCodeRead);
}

// What each model answers when the host asks which exact model it is: the kind code (its low
// byte the variant character) and printer value 0.
TEST_F(Info4kTest, EachModelAnswersItsKindCodeAndModelCode) {
  struct Case {
    int16_t printerID;
    uint16_t kindCode;
    uint16_t value0;
  } cases[] = {
      {14, 0, 0},       {16, 0, 0},       {17, '_', 396},   {18, 'Y', 404},   {19, 0, 0},
      {20, 'k', 0},     {22, '_', 0},     {26, 0, 0x1003},  {141, 'j', 0},    {151, '^', 392},  {156, 'V', 424},
      {170, '^', 0},    {173, 'V', 0},    {174, 'P', 0},    {180, 0, 0x1000}, {181, 0, 0x0100},
      {182, 0, 0x0200}, {183, 0, 0x1001}, {184, 0, 0x0101}, {185, 0, 0x0201},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.printerID);
    UsePrinter(std::make_shared<sim::Family4k>(k.printerID));
    ASSERT_EQ(link_->Send(kAccessMode3), wire::kOk);
    EXPECT_EQ(link_->Ask(kKindCodeRead, 7),
              (Bytes{0xE4, 0x4B, 0x7F, 0x00, 0x02, static_cast<uint8_t>(k.kindCode >> 8),
                     static_cast<uint8_t>(k.kindCode)}));
    ASSERT_EQ(link_->Send(kAccessMode0), wire::kOk);
    EXPECT_EQ(link_->Ask({0x1B, 0x4B, 0x00, 0x00}, 7),
              (Bytes{0xE4, 0x4B, 0x00, 0x00, 0x02, static_cast<uint8_t>(k.value0 >> 8),
                     static_cast<uint8_t>(k.value0)}));
  }
  EXPECT_EQ(sim::Printer4kModels().size(), 22u);
}

TEST_F(Info4kTest, PrinterValuesAreAnsweredForTheIndexesThePrinterHas) {
  family_->Update([](sim::Printer4kState& s) {
    s.printerValues[1] = 0x0A0B;
    s.printerValues[0x20] = 0xFFFE;
  });
  EXPECT_EQ(link_->Ask({0x1B, 0x4B, 0x01, 0x00}, 7), (Bytes{0xE4, 0x4B, 0x01, 0x00, 0x02, 0x0A, 0x0B}));
  EXPECT_EQ(link_->Ask({0x1B, 0x4B, 0x20, 0x00}, 7), (Bytes{0xE4, 0x4B, 0x20, 0x00, 0x02, 0xFF, 0xFE}));
  ExpectTakenWithoutReply({0x1B, 0x4B, 0x02, 0x00});
}

TEST_F(Info4kTest, SerialNumberIsTheDevicesOwnUnlessSetAsSixUtf16Characters) {
  const Bytes head = {0xE4, 0x72, 0x6E, 0x00, 0x18};
  const auto utf16 = [](const std::string& s) {
    Bytes b;
    for (char c : s) b.insert(b.end(), {static_cast<uint8_t>(c), 0x00});
    return b;
  };
  EXPECT_EQ(link_->Ask({0x1B, 0x72, 0x6E, 0x00}, 29), Join4k(Join4k(head, Bytes(12, 0)), utf16("5A1234")));
  family_->Update([](sim::Printer4kState& s) { s.serialNumber = "QX98"; });
  EXPECT_EQ(link_->Ask({0x1B, 0x72, 0x6E, 0x00}, 29),
            Join4k(Join4k(Join4k(head, Bytes(12, 0)), utf16("QX98")), Bytes(4, 0)));
}

TEST_F(Info4kTest, PrinterNumberIsKeptAsTheHostSetsIt) {
  const Bytes read = {0x1B, 0x72, 0x10, 0x00};
  EXPECT_EQ(link_->Ask(read, 15), Join4k({0xE4, 0x72, 0x10, 0x00, 0x0A}, Text4k("0000000000")));
  const Bytes number = {'N', 'o', '.', 0x00, 0xFF, '1', '2', '3', '4', '5'};
  ASSERT_EQ(link_->Send(Join4k({0x1B, 0x45, 0x53, 0x90, 0x00, 0x0A}, number)), wire::kOk);
  EXPECT_EQ(function_->pendingBulkIn(), 0u);
  EXPECT_EQ(link_->Ask(read, 15), Join4k({0xE4, 0x72, 0x10, 0x00, 0x0A}, number));
  // A number of another length is not taken.
  ExpectTakenWithoutReply(Join4k({0x1B, 0x45, 0x53, 0x90, 0x00, 0x09}, Bytes(9, 'X')));
  EXPECT_EQ(link_->Ask(read, 15), Join4k({0xE4, 0x72, 0x10, 0x00, 0x0A}, number));
}

TEST_F(Info4kTest, MediaBlockCarriesTheMediaAndBackSideBytes) {
  family_->Update([](sim::Printer4kState& s) {
    s.mediaType = 0x83;
    s.mediaBackInfo = 0x5C;
  });
  EXPECT_EQ(link_->Ask({0x1B, 0x56, 0x24, 0x00}, 48), Block4k({0x24, 0x2E}, {{14, 0x83}, {26, 0x5C}}));
}

// The paper-rest page: page 0x21 with byte 7 = 0x08 and the level in byte 44 (top bit set: take it).
Bytes PaperWarningPage(uint8_t levelByte) {
  Bytes block = {0x1B, 0x57, 0x21, 0x2E};
  block.resize(50, 0);
  block[2 + 7] = 0x08;
  block[2 + 44] = levelByte;
  return block;
}

TEST_F(Info4kTest, PaperRemainAndItsWarningFollowTheLevelTheHostSets) {
  const Bytes read = {0x1B, 0x56, 0x21, 0x00};
  family_->Update([](sim::Printer4kState& s) { s.paperRemain = 0x0105; });  // 261 sheets
  EXPECT_EQ(link_->Ask(read, 48), Block4k({0x21, 0x2E}, {{42, 0x01}, {43, 0x05}}));

  family_->Update([](sim::Printer4kState& s) { s.paperRemain = 12; });
  ASSERT_EQ(link_->Send(PaperWarningPage(0x80 | 15)), wire::kOk);
  EXPECT_EQ(function_->pendingBulkIn(), 0u);
  EXPECT_EQ(family_->state().paperWarningLevel, 15);
  EXPECT_EQ(link_->Ask(read, 48), Block4k({0x21, 0x2E}, {{42, 0x80}, {43, 12}}));

  // Without the top bit the level stays; with it, only the low five bits count.
  ASSERT_EQ(link_->Send(PaperWarningPage(0x05)), wire::kOk);
  EXPECT_EQ(family_->state().paperWarningLevel, 15);
  ASSERT_EQ(link_->Send(PaperWarningPage(0x80 | 0x60 | 10)), wire::kOk);
  EXPECT_EQ(family_->state().paperWarningLevel, 10);
  EXPECT_EQ(link_->Ask(read, 48), Block4k({0x21, 0x2E}, {{42, 0x00}, {43, 12}}));

  // A paper-rest page that carries anything else is not taken.
  Bytes stray = PaperWarningPage(0x80 | 20);
  stray[2 + 30] = 0x01;
  ExpectTakenWithoutReply(stray);
  EXPECT_EQ(family_->state().paperWarningLevel, 10);
}

// Page 0x26: byte 3 names the switches set (0x40 pre-feed, 0x20 job resume, 0x10 transfer while
// printing), bytes 9, 10 and 11 hold them; a switch the page does not name stays as it was.
TEST_F(Info4kTest, MechanismSwitchesStayAsTheLastPageThatNamedThemSetThem) {
  struct Case {
    const char* name;
    uint8_t named;
    uint8_t preFeed, resume, transfer;  // page bytes 9, 10, 11
    bool expectPreFeed, expectResume, expectTransfer;
  } cases[] = {
      {"all three on", 0x70, 1, 1, 1, true, true, true},
      {"pre-feed off only", 0x40, 0, 0, 0, false, true, true},
      {"resume off, a value of 2 names on", 0x30, 1, 0, 2, false, false, true},
      {"none named", 0x00, 1, 1, 0, false, false, true},
      {"other bits of byte 3 name nothing", 0x8F, 1, 1, 0, false, false, true},
      {"transfer off, pre-feed on", 0x50, 1, 1, 0, true, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Bytes page = {0x1B, 0x57, 0x26, 0x2E};
    page.resize(50, 0);
    page[2 + 3] = k.named;
    page[2 + 9] = k.preFeed;
    page[2 + 10] = k.resume;
    page[2 + 11] = k.transfer;
    ASSERT_EQ(link_->Send(page), wire::kOk);
    EXPECT_EQ(function_->pendingBulkIn(), 0u);
    const sim::Printer4kState state = family_->state();
    EXPECT_EQ(state.mechaPreFeed, k.expectPreFeed);
    EXPECT_EQ(state.jobResume, k.expectResume);
    EXPECT_EQ(state.transferOnPrinting, k.expectTransfer);
  }
  EXPECT_EQ(family_->printRecord().refusedInputs, 0u);
}

// Series 8 keeps its contrast tables under id 'Q', the others under 0xFF; the tables stay for every
// later read, and a table under the other id is refused and changes nothing.
TEST_F(Info4kTest, ContrastTablesStayUnderTheModelsOwnId) {
  struct Case {
    int16_t model;
    uint8_t own, other;
  } cases[] = {{14, 0xFF, 'Q'}, {131, 0xFF, 'Q'}, {19, 'Q', 0xFF}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.model);
    UsePrinter(std::make_shared<sim::Family4k>(k.model));
    const auto factory = family_->state().print.contrastTables;
    Bytes tables(768);
    for (size_t i = 0; i < tables.size(); ++i) tables[i] = static_cast<uint8_t>(i * 5 / 3);

    EXPECT_NE(link_->Send(Join4k({0x1B, 0x47, k.other, 0x00}, tables)), wire::kOk);
    EXPECT_EQ(family_->state().print.contrastTables, factory);
    ASSERT_EQ(link_->Send(Join4k({0x1B, 0x47, k.own, 0x00}, tables)), wire::kOk);
    const auto kept = family_->state().print.contrastTables;
    EXPECT_EQ(Bytes(kept.begin(), kept.end()), tables);
    for (int read = 0; read < 2; ++read) {
      EXPECT_EQ(link_->Ask({0x1B, 0x52, k.own, 0x00}, 771), Join4k({0xE4, 0x52, k.own}, tables));
    }
    EXPECT_NE(link_->Send({0x1B, 0x52, k.other, 0x00}), wire::kOk);
    EXPECT_EQ(function_->pendingBulkIn(), 0u);
  }
}

TEST_F(Info4kTest, ErrorHistoryIsAnsweredInTestModeOnly) {
  family_->Update([](sim::Printer4kState& s) {
    s.errorHistory = {{0x12, 0xAB, 345}, {0x01, 0x02, 1234567}};
  });
  ExpectTakenWithoutReply(kHistoryRead);

  EXPECT_EQ(link_->Ask(kTestModeOn4k, 5), kDone4k);
  EXPECT_TRUE(family_->state().testMode);
  Bytes golden = Join4k(Bytes{0xE4, 0x6A, 0x36, 0x45}, Text4k("12AB000345000000"
                                                          "0102234567000000"));
  for (int i = 0; i < 18; ++i) golden = Join4k(golden, Text4k("0000000000000000"));
  EXPECT_EQ(link_->Ask(kHistoryRead, 324), golden);

  EXPECT_EQ(link_->Ask(kTestModeOff, 5), kDone4k);
  EXPECT_FALSE(family_->state().testMode);
  ExpectTakenWithoutReply(kHistoryRead);
}

TEST_F(Info4kTest, ErrorHistoryShowsItsFirstTwentyEntries) {
  family_->Update([](sim::Printer4kState& s) {
    for (uint8_t i = 0; i < 25; ++i) s.errorHistory.push_back({i, 0xF0, i});
    s.testMode = true;
  });
  const std::optional<Bytes> reply = link_->Ask(kHistoryRead, 400);
  ASSERT_TRUE(reply);
  ASSERT_EQ(reply->size(), 324u);
  EXPECT_EQ(Bytes(reply->begin() + 4 + 19 * 16, reply->begin() + 4 + 20 * 16), Text4k("13F0000019000000"));
}

}  // namespace
}  // namespace qx::testing
