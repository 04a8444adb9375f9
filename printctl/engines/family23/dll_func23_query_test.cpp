// The query and setting operations of the 23 family's engine against the simulator's printer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engines/engine_test_support.h"
#include "engines/family23/dll_func23_test_fixture.h"
#include "link/print_job_info_list23.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {
namespace {

using printctl::CDllFunc23;

// Fill byte for caller memory, so a test can tell which bytes a query left untouched.
constexpr uint8_t kUntouched = 0xA5;

// A dual unit whose decks differ in everything the queries report.
void TwoDifferentDecks(sim::Printer23Config& c) {
  // Every value differs between the decks, so a query that answers for the wrong deck fails its
  // check.
  c.deck(1).paperRemain = 321;
  c.deck(1).totalPrintCount = 4567;
  c.deck(1).totalPrintCount2 = 89;
  c.deck(1).mediaType = 0x05;
  c.deck(1).mediaSize = 0x06;
  c.deck(2).paperRemain = 123;
  c.deck(2).totalPrintCount = 98765432;
  c.deck(2).totalPrintCount2 = 1;
  c.deck(2).mediaType = 0x07;
  c.deck(2).mediaSize = 0x08;
}

struct DeckAnswers {
  uint16_t paperRemain;
  int32_t count, count2;
  uint8_t mediaType, mediaSize;
};
// Expected answers, taken field for field from TwoDifferentDecks.
constexpr DeckAnswers kDeck1 = {321, 4567, 89, 0x05, 0x06};
constexpr DeckAnswers kDeck2 = {123, 98765432, 1, 0x07, 0x08};

// The unit and its decks as the search lists them: the slot above the device's and the printer id.
struct Listed {
  int32_t slotOffset;
  int16_t printerID;
  DeckAnswers answers;
};
// One device listed three times: at its own slot as the unit 2131 and at +32 as 2133, both
// answering for deck 1, and at +64 as 2132, answering for deck 2.
constexpr Listed kListedUnit[] = {{0, 2131, kDeck1}, {32, 2133, kDeck1}, {64, 2132, kDeck2}};

using Engine23QueryTest = Engine23Test;

TEST_F(Engine23QueryTest, EachListedPrinterOfADualUnitAnswersForItsDeck) {
  const int32_t slot = AddUnit(2131, TwoDifferentDecks);
  ASSERT_GE(slot, 0);
  for (const Listed& l : kListedUnit) {
    SCOPED_TRACE(l.printerID);
    const QXDIDinfo record = Record(slot + l.slotOffset, l.printerID);

    // The seeds 0xEEEE and 77 show that restSheet and restState are overwritten, and -5 shows that
    // warningLevel is kept.
    QX4PaperRest rest{-5, 0xEEEE, 77};
    EXPECT_EQ(0, CDllFunc23().Func_QXU4WarningPaperRest(&rest, &record));
    EXPECT_EQ(-5, rest.warningLevel);
    EXPECT_EQ(l.answers.paperRemain, rest.restSheet);
    EXPECT_EQ(0, rest.restState);

    QX4PaperRemain remain{0xEEEE, 0x1234, 77};
    EXPECT_EQ(0, CDllFunc23().Func_QXU4CheckPaperRemain(&remain, &record));
    EXPECT_EQ(l.answers.paperRemain, remain.restSheet);
    // The reserved field keeps the caller's 0x1234.
    EXPECT_EQ(0x1234, remain.reserved);
    EXPECT_EQ(0, remain.restState);

    int32_t count = -1;
    EXPECT_EQ(0, CDllFunc23().Func_QXU4GetTotalPrintCount(&count, &record));
    EXPECT_EQ(l.answers.count, count);
    EXPECT_EQ(0, CDllFunc23().Func_QXU4GetTotalPrintCount2(&count, &record));
    EXPECT_EQ(l.answers.count2, count);

    // Six bytes are given, but the query should fill only the first four: type and code.
    uint8_t media[6];
    std::memset(media, kUntouched, sizeof media);
    EXPECT_EQ(0, CDllFunc23().Func_QXU4GetMediaType(reinterpret_cast<QX4MediaInfo*>(media), &record));
    uint16_t type = 0, code = 0;
    std::memcpy(&type, media, 2);
    std::memcpy(&code, media + 2, 2);
    EXPECT_EQ(l.answers.mediaType, type);
    // For deck 1 the code is 0x0506, and for deck 2 it is 0x0708.
    EXPECT_EQ(l.answers.mediaType << 8 | l.answers.mediaSize, code);
    EXPECT_EQ(kUntouched, media[4]);
    EXPECT_EQ(kUntouched, media[5]);
  }
}

TEST_F(Engine23QueryTest, FirmwareTextsAreTheFirstFourthAndThirdEntries) {
  const int32_t slot = AddUnit(2100, [](sim::Printer23Config& c) {
    // Entry 1 is left at its default. The query must read entries 0, 3 and 2, so a reader that
    // takes entries in order would fail.
    c.versions[0] = {"MAIN01", 1};
    c.versions[2] = {"ENGN03", 3};
    c.versions[3] = {"BOOT04", 4};
  });
  const QXDIDinfo record = Record(slot, 2100);
  QX4FWInfo info;
  std::memset(&info, kUntouched, sizeof info);
  ASSERT_EQ(0, engine.Func_QXU4GetFWInfo(&info, &record));
  EXPECT_EQ("MAIN01", std::string(info.version_info1, 6));
  EXPECT_EQ("BOOT04", std::string(info.version_info2, 6));
  EXPECT_EQ("ENGN03", std::string(info.version_info3, 6));
}

TEST_F(Engine23QueryTest, StatusQueriesWakeThePrinterAndCounterQueriesDoNot) {
  const int32_t slot = AddUnit(2100);
  const QXDIDinfo record = Record(slot, 2100);
  struct Query {
    const char* name;
    bool wakes;
    std::function<int32_t()> call;
  };
  QX4PaperRest rest{};
  QX4PaperRemain remain{};
  int32_t count = 0;
  QX4FWInfo fw{};
  uint8_t media[6] = {};
  QXDStatusInfo status{};
  // The error history is written into a 160-byte block, the size the query fills.
  auto history = std::make_unique<uint8_t[]>(160);
  int32_t changed = 0;
  const Query queries[] = {
      {"CheckPrinter", true, [&] { return CDllFunc23().Func_QXU4CheckPrinter(&status, &record); }},
      {"WarningPaperRest", true, [&] { return CDllFunc23().Func_QXU4WarningPaperRest(&rest, &record); }},
      {"CheckPaperRemain", true, [&] { return CDllFunc23().Func_QXU4CheckPaperRemain(&remain, &record); }},
      {"GetMediaType", true,
       [&] { return CDllFunc23().Func_QXU4GetMediaType(reinterpret_cast<QX4MediaInfo*>(media), &record); }},
      {"ChangeInitialSetting", true,
       [&] { return CDllFunc23().Func_QXU4ChangeInitialSetting(5, 0, &changed, &record); }},
      {"GetTotalPrintCount", false, [&] { return CDllFunc23().Func_QXU4GetTotalPrintCount(&count, &record); }},
      {"GetTotalPrintCount2", false, [&] { return CDllFunc23().Func_QXU4GetTotalPrintCount2(&count, &record); }},
      {"GetFWInfo", false, [&] { return CDllFunc23().Func_QXU4GetFWInfo(&fw, &record); }},
      {"GetErrorHistory", false, [&] { return CDllFunc23().Func_QXU4GetErrorHistory(history.get(), &record); }},
  };
  for (const Query& q : queries) {
    // Wake-ups are counted around each call, so each query is charged only its own.
    const uint32_t before = family->record().wakeUps;
    EXPECT_EQ(0, q.call()) << q.name;
    EXPECT_EQ(before + (q.wakes ? 1 : 0), family->record().wakeUps) << q.name;
    // Every query leaves the printer's pipes free for the next.
    EXPECT_EQ(0, busy(slot).pipe[1]) << q.name;
    EXPECT_EQ(0, busy(slot).pipe[2]) << q.name;
  }
}

TEST_F(Engine23QueryTest, AWokenPrinterIsAskedUntilItsBusyMarkClears) {
  const int32_t slot = AddUnit(2130, [](sim::Printer23Config& c) {
    // After the wake-up the printer answers busy to its next three information requests.
    c.wakeBusyPolls = 3;
    c.deck(1).paperRemain = 42;
  });
  const QXDIDinfo record = Record(slot, 2130);
  QX4PaperRemain remain{};
  // The query succeeds only once the busy mark has cleared.
  ASSERT_EQ(0, engine.Func_QXU4CheckPaperRemain(&remain, &record));
  EXPECT_EQ(42, remain.restSheet);
  EXPECT_EQ(4u, InfoRequests());  // three busy answers, then the one that counts
}

TEST_F(Engine23QueryTest, APrinterThatStaysBusyAfterItsWakeUpTimesOut) {
  const int32_t slot = AddUnit(2130, [](sim::Printer23Config& c) { c.deck(1).totalPrintCount = 1234; });
  family->SetBusy(true);
  const QXDIDinfo record = Record(slot, 2130);
  QX4PaperRemain remain{0xEEEE, 0, 0};
  // 203 is the result once the wait for the busy mark runs out, and restSheet keeps its seed.
  EXPECT_EQ(203, engine.Func_QXU4CheckPaperRemain(&remain, &record));
  EXPECT_EQ(0xEEEE, remain.restSheet);
  // Asked every half second for ten seconds.
  EXPECT_GE(InfoRequests(), 3u);
  EXPECT_LE(InfoRequests(), 22u);
  // A query that does not wake the printer reads it once, busy or not.
  device->ClearRecord();
  int32_t count = 0;
  // The counter query returns the count even while the printer reports itself busy.
  EXPECT_EQ(0, engine.Func_QXU4GetTotalPrintCount(&count, &record));
  EXPECT_EQ(1234, count);
  EXPECT_EQ(1u, InfoRequests());
}

TEST_F(Engine23QueryTest, ThePrinterStatusIsTheDecksStatus) {
  const int32_t slot = AddUnit(2131);
  // Deck 1 is given an error-free status. Deck 2 is in error, and its last two status bytes carry
  // 0x12 and 0x34.
  family->SetDeckStatus(1, {0x20, 0x00, 0, 0, 0, 0});
  family->SetDeckStatus(2, {0x50, 0x00, 0, 3, 0x12, 0x34});
  struct Case {
    int32_t slotOffset;
    int16_t printerID;
    int32_t result, printerStatus, detail;
  };
  // Both deck 1 listings answer 0 with printerStatus 1. Deck 2 answers 1002 with printerStatus 3
  // and detail 0x1234, built from its last two status bytes.
  const Case cases[] = {{0, 2131, 0, 1, 0}, {32, 2133, 0, 1, 0}, {64, 2132, 1002, 3, 0x1234}};
  for (const Case& c : cases) {
    const QXDIDinfo record = Record(slot + c.slotOffset, c.printerID);
    // Every field starts at 9, so each one is seen to be written.
    QXDStatusInfo status{9, 9, 9, 9};
    EXPECT_EQ(c.result, CDllFunc23().Func_QXU4CheckPrinter(&status, &record)) << c.printerID;
    EXPECT_EQ(c.printerStatus, status.printerStatus) << c.printerID;
    EXPECT_EQ(c.detail, status.detail) << c.printerID;
    EXPECT_EQ(0, status.detail2) << c.printerID;
    EXPECT_EQ(0, status.reserved3) << c.printerID;
  }
  // Without a status record the result still says it.
  const QXDIDinfo deck2 = Record(slot + 64, 2132);
  EXPECT_EQ(1002, engine.Func_QXU4CheckPrinter(nullptr, &deck2));
}

TEST_F(Engine23QueryTest, EveryFailingStepOfTheStatusQueryIsLogged) {
  const DevicesOwnTransferBound ownBound;
  const int32_t slot = AddUnit(2131);
  // Deck 1's status carries 9 in byte 3, which the last case expects to come back as 1001.
  family->SetDeckStatus(1, {0x50, 0x00, 0, 9, 0, 0});
  CaptureLog();
  QXDStatusInfo status{};
  struct Case {
    QXDIDinfo record;
    bool answers;
    const char* line;
  };
  // In order: slot 30 cannot carry a deck 2 listing; 2140 belongs to another family; 2121 does not
  // match the 2131 device; the device sends no reply; and deck 1 is in error.
  const Case cases[] = {
      {Record(30, 2132), true, "QXU4CheckPrinter(CDllFunc23) Error : usbNo > MAX_USBPRINTERNO [usbNo:30, MAX:31]\r\n"},
      {Record(slot, 2140), true, "QXU4CheckPrinter(CDllFunc23) Error : CheckDeviceID NG\r\n"},
      {Record(slot, 2121), true, "QXU4CheckPrinter(CDllFunc23) Error : CheckPrinterID NG\r\n"},
      {Record(slot, 2131), false, "QXU4CheckPrinter(CDllFunc23) Error : GetPrinterInfo NG\r\n"},
      {Record(slot + 32, 2133), true, "QXU4CheckPrinter(CDllFunc23) Error : CheckPrinterStatus NG\r\n"},
  };
  // Results in the same order as the cases above.
  const int32_t results[] = {201, 201, 201, 101, 1001};
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Only the case marked as not answering gets the fault, and the fault is cleared after every
    // case.
    if (!cases[i].answers) device->InjectFault({sim::FaultKind::NoReply, sim::kOnRead});
    EXPECT_EQ(results[i], CDllFunc23().Func_QXU4CheckPrinter(&status, &cases[i].record)) << i;
    device->ClearFaults();
    EXPECT_NE(std::string::npos, LogText().find(cases[i].line)) << cases[i].line;
  }
  // A null record fails with 201 and logs the pointer as 0.
  EXPECT_EQ(201, engine.Func_QXU4CheckPrinter(&status, nullptr));
  EXPECT_NE(std::string::npos, LogText().find("QXU4CheckPrinter(CDllFunc23) Error : CheckParam NG [pIDInfo:0]\r\n"));
}

TEST_F(Engine23QueryTest, RecordsOfAnotherModelOrSlotAreRefusedBeforeTheBlockIsRead) {
  const int32_t slot = AddUnit(2131);
  int32_t count = 0;
  struct Case {
    QXDIDinfo record;
    bool reachesThePrinter;
  };
  // slot + 64 - 96 is slot - 32, below any device slot.
  const Case cases[] = {
      {Record(slot + 64 - 96, 2132), false},  // deck 2 listed below slot 64: no device slot
      {Record(slot + 32 + 32, 2133), false},  // deck 1 listed past slot 63
      {Record(slot, 2140), false},            // a model of another family
      {Record(slot, 2120), true},             // another model of the family
      {Record(slot + 32, 2103), true},
  };
  for (const Case& c : cases) {
    device->ClearRecord();
    count = -9;
    // A refused query must not write the count, so it stays -9.
    EXPECT_EQ(Error_FuncParamError, CDllFunc23().Func_QXU4GetTotalPrintCount(&count, &c.record))
        << c.record.printerID << " at " << c.record.usbNo;
    EXPECT_EQ(-9, count);
    // Records that are wrong in slot or family are refused with no information request. A model of
    // the same family costs exactly one request, because the mismatch is only found in the block.
    EXPECT_EQ(c.reachesThePrinter ? 1u : 0u, InfoRequests()) << c.record.printerID;
  }
  const QXDIDinfo record = Record(slot, 2131);
  EXPECT_EQ(Error_FuncParamError, engine.Func_QXU4GetTotalPrintCount(nullptr, &record));
  EXPECT_EQ(Error_FuncParamError, engine.Func_QXU4GetTotalPrintCount(&count, nullptr));
}

TEST_F(Engine23QueryTest, APrinterThatDoesNotAnswerFailsEachQueryWithTheLinksError) {
  const DevicesOwnTransferBound ownBound;
  const int32_t slot = AddUnit(2100);
  // With no reply to reads, both kinds of query fail with Error_Busy and leave the caller's value
  // untouched.
  device->InjectFault({sim::FaultKind::NoReply, sim::kOnRead});
  const QXDIDinfo record = Record(slot, 2100);
  QX4PaperRemain remain{0xEEEE, 0, 0};
  EXPECT_EQ(Error_Busy, engine.Func_QXU4CheckPaperRemain(&remain, &record));
  EXPECT_EQ(0xEEEE, remain.restSheet);
  int32_t count = -9;
  EXPECT_EQ(Error_Busy, engine.Func_QXU4GetTotalPrintCount(&count, &record));
  EXPECT_EQ(-9, count);
  // A printer held by another operation is not waited for.
  device->ClearFaults();
  // A second control object holds the bulk link open, and the engine's query gives up at once with
  // 104.
  printctl::CUSBPrinterCtrlBaseMtx holder(static_cast<int16_t>(slot));
  ASSERT_TRUE(holder.OpenBulk(printctl::g_interfaceName.load()));
  EXPECT_EQ(104, engine.Func_QXU4GetTotalPrintCount(&count, &record));
}

TEST_F(Engine23QueryTest, TheErrorHistoryIsDecodedForTheDeck) {
  // The arguments after the deck are the entry, the record, the two codes and the count. Entry 1,
  // record 3 lands at caller offset (1·5+3)·8 = 64, and entry 3, record 4 at (3·5+4)·8 = 152.
  const int32_t slot = AddUnit(2121, [](sim::Printer23Config& c) {
    sim::PutHistoryRecord(&c.deck(1), 0, 0, 0xAB, 0xCD, 99);
    sim::PutHistoryRecord(&c.deck(2), 1, 3, 0x12, 0x34, 12345678);
    sim::PutHistoryRecord(&c.deck(2), 3, 4, 0xFE, 0x01, 87654321);
  });
  struct Expected {
    size_t at;
    uint8_t code1, code2;
    uint32_t count;
  };
  const struct {
    int32_t slotOffset;
    int16_t printerID;
    std::vector<Expected> records;
  } cases[] = {
      {0, 2121, {{0, 0xAB, 0xCD, 99}}},
      {32, 2123, {{0, 0xAB, 0xCD, 99}}},
      {64, 2122, {{40 + 24, 0x12, 0x34, 12345678}, {120 + 32, 0xFE, 0x01, 87654321}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printerID);
    const QXDIDinfo record = Record(slot + c.slotOffset, c.printerID);
    auto history = std::make_unique<uint8_t[]>(160);  // exactly the caller's block
    std::memset(history.get(), kUntouched, 160);
    ASSERT_EQ(0, CDllFunc23().Func_QXU4GetErrorHistory(history.get(), &record));
    // All 20 entries are checked. Those with no record put in must decode to zero codes and a zero
    // count.
    for (size_t at = 0; at < 160; at += 8) {
      const uint8_t* entry = history.get() + at;
      Expected want{at, 0, 0, 0};
      for (const Expected& e : c.records) {
        if (e.at == at) want = e;
      }
      EXPECT_EQ(want.code1, entry[0]) << at;
      EXPECT_EQ(want.code2, entry[1]) << at;
      EXPECT_EQ(kUntouched, entry[2]) << at;
      EXPECT_EQ(kUntouched, entry[3]) << at;
      uint32_t count = 0;
      std::memcpy(&count, entry + 4, 4);
      EXPECT_EQ(want.count, count) << at;
    }
  }
  // The pipes were held for the whole query and are free again.
  EXPECT_EQ(0, busy(slot).pipe[1]);
  EXPECT_EQ(0, busy(slot).pipe[2]);
}

TEST_F(Engine23QueryTest, InitialSettingsAreCheckedBeforeThePrinterIsTouched) {
  const int32_t slot = AddUnit(2100);
  const QXDIDinfo record = Record(slot, 2100);
  const struct {
    int32_t kind, value;
  } refused[] = {{5, 61}, {5, -1}, {0, 2}, {1, -1}, {2, 0}, {3, 1}, {6, 0}};
  for (const auto& r : refused) {
    int32_t changed = 77;
    EXPECT_EQ(Error_FuncParamError, engine.Func_QXU4ChangeInitialSetting(r.kind, r.value, &changed, &record))
        << r.kind << "/" << r.value;
    EXPECT_EQ(77, changed);
  }
  // No bulk-out transfer at all proves the refusals came before the wake-up.
  EXPECT_TRUE(device->bulkOutTransfers().empty());
  int32_t changed = 0;
  EXPECT_EQ(Error_FuncParamError, engine.Func_QXU4ChangeInitialSetting(5, 10, nullptr, &record));
  EXPECT_EQ(Error_FuncParamError, engine.Func_QXU4ChangeInitialSetting(5, 10, &changed, nullptr));
}

TEST_F(Engine23QueryTest, AnInitialSettingIsWrittenOnlyWhenItDiffers) {
  const int32_t slot = AddUnit(2100, [](sim::Printer23Config& c) {
    // Starting values: sleep time 30, iSerial 0x80 for off, and initialSettingP 0x00 for on.
    c.sleepTime = 30;
    c.iSerial = 0x80;          // off
    c.initialSettingP = 0x00;  // on
  });
  const QXDIDinfo record = Record(slot, 2100);
  struct Case {
    int32_t kind, value, changed;
    uint8_t sleepTime, iSerial, initialSettingP;
  };
  // The cases run in sequence, each from the state the one before it left. For kinds 0 and 1, a
  // value of 1 stores 0x00 and a value of 0 stores 0x80, and changed is 1 only when the stored
  // byte moves.
  const Case cases[] = {
      {5, 30, 0, 30, 0x80, 0x00}, {5, 45, 1, 45, 0x80, 0x00}, {5, 0, 1, 0, 0x80, 0x00},
      {0, 0, 0, 0, 0x80, 0x00},   {0, 1, 1, 0, 0x00, 0x00},   {0, 1, 0, 0, 0x00, 0x00},
      {1, 1, 0, 0, 0x00, 0x00},   {1, 0, 1, 0, 0x00, 0x80},   {0, 0, 1, 0, 0x80, 0x80},
  };
  for (const Case& c : cases) {
    const size_t sentBefore = device->bulkOutTransfers().size();
    int32_t changed = 77;
    EXPECT_EQ(0, CDllFunc23().Func_QXU4ChangeInitialSetting(c.kind, c.value, &changed, &record))
        << c.kind << "/" << c.value;
    EXPECT_EQ(c.changed, changed) << c.kind << "/" << c.value;
    // The wake-up, one information request, and the setting when it is written.
    EXPECT_EQ(sentBefore + 2 + static_cast<size_t>(c.changed), device->bulkOutTransfers().size());
    const sim::Printer23Config config = family->config();
    EXPECT_EQ(c.sleepTime, config.sleepTime);
    EXPECT_EQ(c.iSerial, config.iSerial);
    EXPECT_EQ(c.initialSettingP, config.initialSettingP);
  }
}

TEST_F(Engine23QueryTest, PrintOutOrClearAsksTheJobListForTheDecksHeldSheet) {
  const int32_t slot = AddUnit(2131);
  struct Case {
    int32_t slotOffset;
    int16_t printerID;
    int32_t value, group, request;
  };
  // Value 0 asks for request 2, while 5 and -1 both ask for 1. The group expected is the listing's
  // deck: 2 for 2132, 1 for 2133, 0 for the unit.
  const Case cases[] = {{64, 2132, 0, 2, 2}, {32, 2133, 5, 1, 1}, {0, 2131, -1, 0, 1}};
  for (const Case& c : cases) {
    int32_t kind = 0, seqId = -1;
    // A held job of the case's group is registered, so the request has an entry at waiting[0] to
    // mark.
    ASSERT_TRUE(printctl::g_printJobInfoList.RegisterJob(slot, c.group, &kind, &seqId, 8));
    const QXDIDinfo record = Record(slot + c.slotOffset, c.printerID);
    EXPECT_EQ(0, CDllFunc23().Func_QXU3PrintOutorClear(c.value, &record));
    const printctl::PrintJobRecord& jobs = printctl::GetQxddat()->PrintJobTable[slot];
    EXPECT_EQ(c.request, jobs.waiting[0].finalizeReq) << c.printerID;
    EXPECT_EQ(c.group, jobs.waiting[0].groupNo) << c.printerID;
    // The job is deleted, so the next case reads its own entry at waiting[0].
    ASSERT_TRUE(printctl::g_printJobInfoList.DeleteJob(slot, seqId));
  }
  // Nothing held is nothing to do; the printer is never asked.
  const QXDIDinfo deck1 = Record(slot + 32, 2133);
  EXPECT_EQ(0, engine.Func_QXU3PrintOutorClear(1, &deck1));
  EXPECT_TRUE(device->bulkOutTransfers().empty());
  // A listing below the device slots is refused, as it is for the other queries.
  const QXDIDinfo outside = Record(slot + 64 - 96, 2132);
  EXPECT_EQ(Error_FuncParamError, engine.Func_QXU3PrintOutorClear(1, &outside));
  EXPECT_EQ(Error_FuncParamError, engine.Func_QXU3PrintOutorClear(1, nullptr));
}

TEST_F(Engine23QueryTest, PrintParameter2IsAcceptedWithoutThePrinter) {
  const int32_t slot = AddUnit(2100);
  const QXDIDinfo record = Record(slot, 2100);
  // Even null parameters are accepted, with no transfer to the printer.
  EXPECT_EQ(0, engine.Func_QXU4SetPrintParameter2(nullptr, &record));
  EXPECT_TRUE(device->bulkOutTransfers().empty());
}

}  // namespace
}  // namespace qx::testing
