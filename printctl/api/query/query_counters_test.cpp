// The read exports of the 4-series printers and the engines behind the same exports: counters,
// paper, media, firmware and error history, through the exported functions against the simulator.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "api/query/query_4k_test_fixture.h"
#include "sim/fault.h"
#include "sim/family23/family23_config.h"

namespace qx::testing {
namespace {

using QueryCountersTest = Query4kTest;

// The sheets the printer has left and the level at or below which it warns.
void SetPaper(sim::Family4k& printer, uint16_t remain, uint8_t warningLevel) {
  // Both paper values are written through a single Update call on the simulated printer's state.
  printer.Update([&](sim::Printer4kState& s) {
    s.paperRemain = remain;
    s.paperWarningLevel = warningLevel;
  });
}

// A model number, which goes into the record as its printerID, and the USB product id it is added
// with. Models 183 and 182 share 0x0180, so only the model number tells them apart.
struct Model4k {
  int16_t model;
  uint16_t productId;
};
// One model of every kind the reads tell apart: the slow info wait (series 5, 6, 7, 9), series 8's
// own decoding, and the quick series 10, 12 and 13.
constexpr Model4k kModels[] = {{14, 0x0014}, {131, 0x0131}, {156, 0x0151}, {19, 0x0019},
                               {141, 0x0141}, {173, 0x0170}, {183, 0x0180}, {182, 0x0180}};

// Each model gets its own serial: model 14 gives "PC0014" through Serial's "%.2s%04d". That device
// is removed at the end of its pass, so each printer is added under a serial no other pass uses.
TEST_F(QueryCountersTest, TheTwoPrintCountsAreReadWithTheAccessModeTheFirstNeeds) {
  for (const Model4k& m : kModels) {
    SCOPED_TRACE(m.model);
    const std::string serial = Serial("PC", m.model);
    std::shared_ptr<sim::Family4k> printer;
    const QXDIDinfo record = Printer4k(serial, m.productId, m.model, &printer);
    // The two counts differ by model, so a stale or swapped read fails: model 14 gives 100014 and
    // 899986.
    const uint32_t life = 100000u + static_cast<uint32_t>(m.model);
    const uint32_t second = 900000u - static_cast<uint32_t>(m.model);
    printer->Update([&](sim::Printer4kState& s) {
      s.totalPrintCount = life;
      s.totalPrintCount2 = second;
    });

    int32_t count = -1;
    ASSERT_EQ(Error_NoError, QXU4GetTotalPrintCount(&count, &record));
    EXPECT_EQ(static_cast<int32_t>(life), count);
    // The counter shows only in access mode 2; the printer is left in the normal mode.
    EXPECT_EQ(0, printer->state().accessMode);

    // Resetting to -1 means the second read must write the value itself rather than leave the
    // first count in place.
    count = -1;
    ASSERT_EQ(Error_NoError, QXU4GetTotalPrintCount2(&count, &record));
    EXPECT_EQ(static_cast<int32_t>(second), count);
    simulator().RemoveDevice(serial);
  }
}

// The printer's access codes are its secret: neither the counter read (mode 2) nor the identity
// check of a model with variants (mode 3) writes them, in any form, into the log.
TEST_F(QueryCountersTest, TheGuardedReadsLeaveNoAccessCodeInTheLog) {
  // The log is cleared after the printer is added, so only the lines of the two calls below are
  // searched.
  const QXDIDinfo record = Printer4k("AC0156", 0x0151, 156);
  ClearLog();
  int32_t count = -1;
  ASSERT_EQ(Error_NoError, QXU4GetTotalPrintCount(&count, &record));
  QX4PrinterParams2 params{};
  // An export that logs its steps, through the same identity check.
  ASSERT_EQ(Error_NoError, QXU4SetPrintParameter2(&params, &record));
  const std::vector<std::string> lines = LogMessages();
  ASSERT_FALSE(lines.empty());
  // Each code is searched in both byte orders and three notations. For 0x5AA5, the shift-or on the
  // promoted value gives 0x5AA55A, and the cast keeps 0xA55A. The texts "5aa5", "5AA5" and "23205"
  // are then searched, along with the same three for 0xA55A.
  for (const uint16_t code : {0x5AA5, 0x3CC3, 0x6996}) {
    const uint16_t swapped = static_cast<uint16_t>(code << 8 | code >> 8);
    for (const uint16_t form : {code, swapped}) {
      // Eight bytes hold the longest of these texts, five decimal digits, plus the terminator.
      char hex[8], upper[8], decimal[8];
      std::snprintf(hex, sizeof hex, "%04x", form);
      std::snprintf(upper, sizeof upper, "%04X", form);
      std::snprintf(decimal, sizeof decimal, "%u", form);
      for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(std::string::npos, line.find(hex));
        EXPECT_EQ(std::string::npos, line.find(upper));
        EXPECT_EQ(std::string::npos, line.find(decimal));
      }
    }
  }
}

TEST_F(QueryCountersTest, TheLifeCounterIsZeroAndTheCallFailsWhenTheModeSwitchIsNotTaken) {
  std::shared_ptr<sim::Family4k> printer;
  const QXDIDinfo record = Printer4k("PC0014", 0x0014, 14, &printer);
  printer->Update([](sim::Printer4kState& s) { s.totalPrintCount = 4321; });
  // Every write fails: neither the access mode nor the read goes out.
  Function("PC0014")->InjectFault(sim::Fault{sim::FaultKind::FailedTransfer, sim::kOnWrite});
  int32_t count = -1;
  EXPECT_NE(Error_NoError, QXU4GetTotalPrintCount(&count, &record));
  // The failed call still writes 0 over the -1 placed before it.
  EXPECT_EQ(0, count);
  // With the fault cleared, the same record succeeds at once, so the failed attempt left the
  // printer usable.
  Function("PC0014")->ClearFaults();
  ASSERT_EQ(Error_NoError, QXU4GetTotalPrintCount(&count, &record));
  EXPECT_EQ(4321, count);
}

TEST_F(QueryCountersTest, TheCountsOfTheModelEnginesAndOfAModelWithoutTheSecondCount) {
  ASSERT_TRUE(Add23("PC2100", 2100, [](sim::Printer23Config& c) {
    c.deck(1).totalPrintCount = 1234567;
    c.deck(1).totalPrintCount2 = 7654321;
  }));
  // Found gives the record the search listed for the serial; printerID 2100 shows it will take the
  // engine's road.
  const QXDIDinfo record = Found("PC2100");
  ASSERT_EQ(2100, record.printerID);
  int32_t count = -1;
  ASSERT_EQ(Error_NoError, QXU4GetTotalPrintCount(&count, &record));
  EXPECT_EQ(1234567, count);
  ASSERT_EQ(Error_NoError, QXU4GetTotalPrintCount2(&count, &record));
  EXPECT_EQ(7654321, count);
  // Model 25 has an engine for the first count only; the second takes the 4-series road, where it
  // has no place.
  count = -1;
  // A record for model 25 at slot 0, with no printer added for it. The refusal comes before the
  // count is written, so -1 survives.
  const QXDIDinfo model25 = Record(0, 25);
  EXPECT_EQ(Error_NotSupported, QXU4GetTotalPrintCount2(&count, &model25));
  EXPECT_EQ(-1, count);
}

// Per case: the level passed in, the sheets left, the level preset on the printer, the level
// expected after, and the sheets and warning state read back. The warning is 1 when remain is at
// or below the level now in force. Remain 20 at level 20 gives 1. Level -1 keeps the preset 9, and
// remain 7 is at most 9, which gives 1. Remain 700 against 9 gives 0.
TEST_F(QueryCountersTest, ThePaperRestWarningLevelIsSetOrLeftAndTheRemainIsRead) {
  struct Case {
    const char* name;
    int16_t level;
    uint16_t remain;
    uint8_t levelBefore;
    uint8_t levelAfter;
    uint16_t restSheet;
    int32_t restState;
  } cases[] = {
      {"level set, remain below it", 15, 12, 3, 15, 12, 1},
      {"level set, remain above it", 5, 300, 20, 5, 300, 0},
      {"the highest level", 20, 20, 0, 20, 20, 1},
      {"level 0", 0, 1, 9, 0, 1, 0},
      {"-1 leaves the level and still reads", -1, 7, 9, 9, 7, 1},
      {"any negative leaves it", -300, 700, 9, 9, 700, 0},
  };
  std::shared_ptr<sim::Family4k> printer;
  const QXDIDinfo record = Printer4k("PR0180", 0x0180, 180, &printer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPaper(*printer, c.remain, c.levelBefore);
    QX4PaperRest rest;
    // The fill marks every byte the export did not write; only warningLevel is set as input.
    std::memset(&rest, kUntouched, sizeof rest);
    rest.warningLevel = c.level;
    ASSERT_EQ(Error_NoError, QXU4WarningPaperRest(&rest, &record));
    EXPECT_EQ(c.levelAfter, printer->state().paperWarningLevel);
    EXPECT_EQ(c.restSheet, rest.restSheet);
    EXPECT_EQ(c.restState, rest.restState);
    // The level field is handed back as given, including the negative ones that leave the
    // printer's level alone.
    EXPECT_EQ(c.level, rest.warningLevel);
  }
}

TEST_F(QueryCountersTest, APaperRestLevelAbove20IsRefusedBeforeThePrinterIsOpened) {
  std::shared_ptr<sim::Family4k> printer;
  const QXDIDinfo record = Printer4k("PR0180", 0x0180, 180, &printer);
  printer->Update([](sim::Printer4kState& s) { s.paperWarningLevel = 4; });
  // The open and transfer counts are taken before the loop, so each refused level must leave both
  // unchanged.
  const uint32_t opens = Function("PR0180")->openCount();
  const size_t sent = TransfersTo("PR0180");
  // 21 is the first value above the limit of 20, and 0x7FFF is the largest int16_t.
  for (const int16_t level : {21, 32, 0x7FFF}) {
    SCOPED_TRACE(level);
    QX4PaperRest rest;
    std::memset(&rest, kUntouched, sizeof rest);
    rest.warningLevel = level;
    EXPECT_EQ(Error_FuncParamError, QXU4WarningPaperRest(&rest, &record));
    // restSheet still holds the fill byte, so the refused call wrote nothing back.
    EXPECT_EQ(kUntouched, rest.restSheet & 0xFF);
    EXPECT_EQ(opens, Function("PR0180")->openCount());
    EXPECT_EQ(sent, TransfersTo("PR0180"));
  }
  // None of the refused calls reached the printer's stored level.
  EXPECT_EQ(4, printer->state().paperWarningLevel);
  // Series 8 keeps no paper count of this kind, whatever the level.
  const QXDIDinfo series8 = Printer4k("PR0019", 0x0019, 19);
  QX4PaperRest rest{};
  EXPECT_EQ(Error_NotSupported, QXU4WarningPaperRest(&rest, &series8));
  QX4PaperRemain remain{};
  EXPECT_EQ(Error_NotSupported, QXU4CheckPaperRemain(&remain, &series8));
}

// Busy is a printing stage with the memory flags all set; either alone lets the level through.
TEST_F(QueryCountersTest, ABusyPrinterKeepsItsPaperRestLevelAndTheCallGives101) {
  // Only a printing stage ('Y' or '1') with all eight flag bits set gives Error_Busy. In {'Y',
  // 0xC0} the flags are not all set, so the level goes through.
  struct Case {
    uint8_t stage;
    uint8_t memoryFlags;
    int32_t result;
  } cases[] = {{'Y', 0xFF, Error_Busy}, {'1', 0xFF, Error_Busy}, {0, 0xFF, Error_NoError}, {'Y', 0xC0, Error_NoError}};
  std::shared_ptr<sim::Family4k> printer;
  const QXDIDinfo record = Printer4k("PB0170", 0x0170, 170, &printer);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.stage << " " << static_cast<int>(c.memoryFlags));
    sim::Status4k status;
    status.stage = c.stage;
    status.memoryFlags = c.memoryFlags;
    printer->SetStatus(status);
    // The level is put back to 2 in every case, so a write from an earlier case cannot hide a
    // refused one.
    printer->Update([](sim::Printer4kState& s) { s.paperWarningLevel = 2; });
    QX4PaperRest rest{};
    rest.warningLevel = 11;
    EXPECT_EQ(c.result, QXU4WarningPaperRest(&rest, &record));
    // The printer's level becomes 11 only when the call succeeds; a busy printer keeps 2.
    EXPECT_EQ(c.result == Error_NoError ? 11 : 2, printer->state().paperWarningLevel);
  }
}

TEST_F(QueryCountersTest, ThePaperRemainGivesFifteenBitsAndTheWarningBitAndLeavesTheRestOfTheRecord) {
  struct Case {
    uint16_t remain;
    uint8_t level;
    uint16_t restSheet;
    int32_t restState;
  } cases[] = {
      {261, 0, 261, 0}, {5, 5, 5, 1}, {6, 5, 6, 0}, {0x7FFF, 0, 0x7FFF, 0}, {0xFFFF, 0, 0x7FFF, 0}, {0, 0, 0, 1},
  };
  std::shared_ptr<sim::Family4k> printer;
  const QXDIDinfo record = Printer4k("PM0131", 0x0131, 131, &printer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remain);
    SetPaper(*printer, c.remain, c.level);
    QX4PaperRemain remain;
    std::memset(&remain, kUntouched, sizeof remain);
    ASSERT_EQ(Error_NoError, QXU4CheckPaperRemain(&remain, &record));
    EXPECT_EQ(c.restSheet, remain.restSheet);
    EXPECT_EQ(c.restState, remain.restState);
    // reserved still holds the fill pattern, so the export writes only the two fields before it.
    EXPECT_EQ(static_cast<int16_t>(0xA5A5), remain.reserved);
  }
}

TEST_F(QueryCountersTest, TheMediaCodeIsReportedWithItsNormalizedType) {
  struct Case {
    uint8_t code;
    int16_t type;
  } cases[] = {{0x01, 0x01}, {0x24, 0x04}, {0x7F, 0x0F}, {0x80, 0x80}, {0x83, 0x83}, {0x8F, 0x8F}, {0x90, 0x00},
               {0xA3, 0x03}};
  std::shared_ptr<sim::Family4k> printer;
  const QXDIDinfo record = Printer4k("MT0170", 0x0170, 170, &printer);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    printer->Update([&](sim::Printer4kState& s) {
      s.mediaType = c.code;
      s.mediaBackInfo = 0x5C;  // not the export's business
    });
    QX4MediaInfo media;
    std::memset(&media, kUntouched, sizeof media);
    ASSERT_EQ(Error_NoError, QXU4GetMediaType(&media, &record));
    EXPECT_EQ(c.type, media.mediaType);
    EXPECT_EQ(c.code, media.mediaCode);
    // Unlike the other outputs, reserved is written, as 0, and not left at the fill.
    EXPECT_EQ(0, media.reserved);
  }
  const QXDIDinfo series8 = Printer4k("MT0019", 0x0019, 19);
  QX4MediaInfo media{};
  EXPECT_EQ(Error_NotSupported, QXU4GetMediaType(&media, &series8));
}

// Which reads fail with the printer's replies gone, and what each leaves in the caller's record:
// the media as it was, the firmware cleared, the printer number all 0xFF.
TEST_F(QueryCountersTest, AFailedReadLeavesEachRecordAsItsExportPromises) {
  const QXDIDinfo record = Printer4k("FR0014", 0x0014, 14);
  // Only replies fail, so the commands go out but no export gets an answer.
  Function("FR0014")->InjectFault(sim::Fault{sim::FaultKind::FailedTransfer, sim::kOnRead});

  QX4MediaInfo media;
  std::memset(&media, kUntouched, sizeof media);
  EXPECT_NE(Error_NoError, QXU4GetMediaType(&media, &record));
  // On failure the media record keeps every fill byte.
  EXPECT_EQ(std::vector<uint8_t>(sizeof media, kUntouched),
            std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&media), reinterpret_cast<uint8_t*>(&media + 1)));

  QX4FWInfo firmware;
  std::memset(&firmware, kUntouched, sizeof firmware);
  EXPECT_NE(Error_NoError, QXU4GetFWInfo(&firmware, &record));
  // On failure the firmware record is set to all zeros.
  EXPECT_EQ(std::vector<uint8_t>(sizeof firmware, 0),
            std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&firmware), reinterpret_cast<uint8_t*>(&firmware + 1)));

  QX4PrinterNumber number;
  std::memset(&number, kUntouched, sizeof number);
  EXPECT_NE(Error_NoError, QXU4GetPrinterNumber(&number, &record));
  // On failure the first ten bytes of the printer number are set to 0xFF.
  EXPECT_EQ(std::string(10, '\xFF'), std::string(number.number, 10));
}

TEST_F(QueryCountersTest, TheFirmwareVersionsAreThreeSixCharacterFieldsOfTheCounterBlock) {
  struct Case {
    std::array<std::string, 3> firmware;
    const char* expected;  // 18 characters
  } cases[] = {
      {{"A1.234", "B2.345", "C3.456"}, "A1.234B2.345C3.456"},
      {{"V1", "LONGER-TEXT", ""}, "V1    LONGER      "},
  };
  std::shared_ptr<sim::Family4k> printer;
  const QXDIDinfo record = Printer4k("FW0183", 0x0180, 183, &printer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    printer->Update([&](sim::Printer4kState& s) { s.firmware = c.firmware; });
    // The guard bytes directly after the record catch any write past its end.
    struct {
      QX4FWInfo info;
      uint8_t guard[6];
    } out;
    std::memset(&out, kUntouched, sizeof out);
    ASSERT_EQ(Error_NoError, QXU4GetFWInfo(&out.info, &record));
    // The record is compared as raw bytes against the 18 expected characters, with no terminator.
    EXPECT_EQ(std::string(c.expected), std::string(reinterpret_cast<const char*>(&out.info), sizeof out.info));
    EXPECT_EQ(std::vector<uint8_t>(6, kUntouched), std::vector<uint8_t>(out.guard, out.guard + 6));
  }
}

TEST_F(QueryCountersTest, TheErrorHistoryOfSeries10_12And13IsTwentyDecodedEntries) {
  const Model4k models[] = {{170, 0x0170}, {180, 0x0180}, {185, 0x0180}};
  for (const Model4k& m : models) {
    SCOPED_TRACE(m.model);
    const std::string serial = Serial("EH", m.model);
    std::shared_ptr<sim::Family4k> printer;
    const QXDIDinfo record = Printer4k(serial, m.productId, m.model, &printer);
    std::vector<sim::ErrorHistoryEntry4k> history;
    for (uint8_t i = 0; i < 20; ++i) {
      // Entry i is built as 0xF0-i, i*7 and 1000*i+model: i = 2 on model 170 gives 0xEE, 14 and
      // 2170.
      history.push_back({static_cast<uint8_t>(0xF0 - i), static_cast<uint8_t>(i * 7), 1000u * i + m.model});
    }
    // A count above 65535 shows the full 32 bits are carried over.
    history[3].count = 999999;
    printer->Update([&](sim::Printer4kState& s) { s.errorHistory = history; });

    // Eight extra bytes past the history size act as a guard against overrun.
    std::vector<uint8_t> out(QX4_ERROR_HISTORY_SIZE + 8, kUntouched);
    ASSERT_EQ(Error_NoError, QXU4GetErrorHistory(out.data(), &record));
    for (size_t i = 0; i < 20; ++i) {
      SCOPED_TRACE(i);
      QX4ErrorHistoryEntry entry;
      // Entries are 8 bytes apart: two codes, two reserved bytes left at the fill, then the count.
      std::memcpy(&entry, out.data() + 8 * i, sizeof entry);
      EXPECT_EQ(history[i].code1, entry.code1);
      EXPECT_EQ(history[i].code2, entry.code2);
      EXPECT_EQ(kUntouched, entry.reserved[0]);
      EXPECT_EQ(kUntouched, entry.reserved[1]);
      EXPECT_EQ(static_cast<int32_t>(history[i].count), entry.count);
    }
    EXPECT_EQ(std::vector<uint8_t>(8, kUntouched), std::vector<uint8_t>(out.begin() + QX4_ERROR_HISTORY_SIZE, out.end()));
    // The history is answered only in test mode; the printer is left in the normal mode.
    EXPECT_FALSE(printer->state().testMode);
    simulator().RemoveDevice(serial);
  }
  // The other 4-series printers keep no such history.
  const QXDIDinfo series9 = Printer4k("EH0141", 0x0141, 141);
  std::vector<uint8_t> out(QX4_ERROR_HISTORY_SIZE);
  EXPECT_EQ(Error_NotSupported, QXU4GetErrorHistory(out.data(), &series9));
}

TEST_F(QueryCountersTest, TheErrorHistoryOfThe23FamilyComesFromItsEngine) {
  ASSERT_TRUE(Add23("EH2100", 2100, [](sim::Printer23Config& c) {
    // The arguments 2 and 4 place this record at entry 2*5+4 = 14, which is byte 112 in the check
    // below.
    ASSERT_TRUE(sim::PutHistoryRecord(&c.deck(1), 0, 0, 0x12, 0x34, 5));
    ASSERT_TRUE(sim::PutHistoryRecord(&c.deck(1), 2, 4, 0xFE, 0x01, 87654321));
  }));
  const QXDIDinfo record = Found("EH2100");
  ASSERT_EQ(2100, record.printerID);
  std::vector<uint8_t> out(QX4_ERROR_HISTORY_SIZE + 8, kUntouched);
  ASSERT_EQ(Error_NoError, QXU4GetErrorHistory(out.data(), &record));
  struct Expected {
    size_t at;
    uint8_t code1, code2;
    uint32_t count;
  };
  const Expected set[] = {{0, 0x12, 0x34, 5}, {(2 * 5 + 4) * 8, 0xFE, 0x01, 87654321}};
  // Every entry other than the two put must read as zero codes and a zero count.
  for (size_t at = 0; at < QX4_ERROR_HISTORY_SIZE; at += 8) {
    SCOPED_TRACE(at);
    Expected want{at, 0, 0, 0};
    for (const Expected& e : set) {
      if (e.at == at) want = e;
    }
    EXPECT_EQ(want.code1, out[at]);
    EXPECT_EQ(want.code2, out[at + 1]);
    uint32_t count = 0;
    // The count is read from bytes 4 to 7 of each entry.
    std::memcpy(&count, out.data() + at + 4, sizeof count);
    EXPECT_EQ(want.count, count);
  }
  EXPECT_EQ(std::vector<uint8_t>(8, kUntouched), std::vector<uint8_t>(out.begin() + QX4_ERROR_HISTORY_SIZE, out.end()));
}

}  // namespace
}  // namespace qx::testing
