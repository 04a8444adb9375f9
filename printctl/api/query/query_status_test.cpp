// The printer's status and the job cancel through their exports: the 4k printers' two status
// decoders, the sorter printers' sorter, the engine path, and what a cancel does on each series.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "api/query/query_exports_test_fixture.h"
#include "sim/fault.h"
#include "sim/series4k/family4k_models.h"
#include "sim/sorter/family_sorter.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {
namespace {

using StateSetup = std::function<void(sim::Printer4kState&)>;

// Fixture for the 4k printers: each Add4kModel call replaces `printer`, so SetStatus and
// printRecord in a test always reach the printer added last.
class QueryStatusTest : public QueryExportsTest {
 protected:
  // A 4k printer of `model` at the product id it is found at, and the record the search lists.
  QXDIDinfo Add4kModel(const std::string& serial, int16_t model) {
    // An unknown model fails the expectation and returns a record with usbNo -1, so the calling
    // test goes on without a crash and reports at its own checks.
    const sim::Printer4kModel* known = sim::FindPrinter4kModel(model);
    EXPECT_NE(nullptr, known) << model;
    if (known == nullptr) return Record(-1, model);
    // The printer is added at the model's listed product id. The printerID check below then shows
    // that the library names the model from what it finds at that id.
    printer = Add4k(serial, known->productId, model);
    EXPECT_TRUE(printer) << model;
    const QXDIDinfo found = Found(serial);
    EXPECT_EQ(model, found.printerID) << serial;
    return found;
  }
  // Nothing of the slot is held open.
  void ExpectSlotClosed(int16_t usbNo) {
    // A slot is closed when its control handle and every pipe entry read 0. Any handle left by a
    // query would make the next operation on the slot wait or fail.
    const printctl::UsbBusyRecord& record = busy(usbNo);
    EXPECT_EQ(0, record.control) << usbNo;
    for (int32_t pipe : record.pipe) EXPECT_EQ(0, pipe) << usbNo;
  }

  std::shared_ptr<sim::Family4k> printer;
};

// A six-character serial: two letters and the model number.
std::string MakeSerial(const char* prefix, int16_t model) {
  // "%.2s%04d" takes at most two characters of the prefix and pads the model to four digits, so
  // ("ST", 131) gives "ST0131". Even an int16_t's widest value, "-32768", keeps the result within
  // the 16-byte buffer.
  char serial[16];
  std::snprintf(serial, sizeof serial, "%.2s%04d", prefix, model);
  return serial;
}

// Every field not passed is 0, so each table row sets only the field its name gives: d is
// statusCode, a is errorA, b is errorB, e is errorCode and f is memoryFlags.
sim::Status4k Status(uint16_t d, uint8_t a = 0, uint8_t b = 0, uint16_t e = 0, uint8_t stage = 0, uint8_t f = 0) {
  sim::Status4k s;
  s.statusCode = d;
  s.errorA = a;
  s.errorB = b;
  s.errorCode = e;
  s.stage = stage;
  s.memoryFlags = f;
  return s;
}

// One status row: `shown` is what the simulated printer reports, `result` is QXU4CheckPrinter's
// return, and `printerStatus` is the value it must write into the record.
struct StatusCase {
  const char* what;
  sim::Status4k shown;
  int32_t result;
  int32_t printerStatus;
};

// Every code the decoder of the series but 8 gives, and the states it reports.
const StatusCase kStatusCasesA[] = {
    {"ready", Status(0), 0, 0},
    {"ready, state 2", Status(2), 0, 2},
    {"ready, state 3", Status(4), 0, 3},
    {"printing", Status(0, 0, 0, 0, 'P'), 0, 1},
    {"printing with d 2", Status(2, 0, 0, 0, 'C'), 0, 1},
    {"warning", Status(0, 0, 0, 0x1000), 1011, 0},
    {"d 0x0800", Status(0x0800), 1013, 0},
    {"d 0x0800 wins over e 0x2000", Status(0x0800, 0, 0, 0x2000), 1013, 0},
    {"e 0x2040", Status(0, 0, 0, 0x2040), 1109, 0},
    {"d 0x2213", Status(0x2213), 1103, 0},
    {"d 0x2820", Status(0x2820), 1104, 0},
    {"other d of 0x2000", Status(0x2500), 1, 0},
    {"e 0x0150", Status(0, 0, 0, 0x0150), 1106, 0},
    {"e 0x0801", Status(0, 0, 0, 0x0801), 1107, 0},
    {"e 0x0802", Status(0, 0, 0, 0x0802), 1108, 0},
    {"e 0x0809", Status(0, 0, 0, 0x0809), 1109, 0},
    {"d 0x1120", Status(0x1120), 1102, 0},
    {"d 0x1122", Status(0x1122), 1003, 0},
    {"other d of 0x1000", Status(0x1500), 1, 0},
    {"d 0x3800", Status(0x3800), 1105, 0},
    {"other d of 0x3000", Status(0x3100), 1, 0},
    {"b 0x08", Status(0, 0, 0x08), 1008, 0},
    {"e 0x0210", Status(0, 0, 0, 0x0210), 1006, 0},
    {"e 0x02F0", Status(0, 0, 0, 0x02F0), 1015, 0},
    {"e 0x0201", Status(0, 0, 0, 0x0201), 1017, 0},
    {"b 0x80", Status(0, 0, 0x80), 1016, 0},
    {"b 0x01", Status(0, 0, 0x01), 1002, 0},
    {"a 0x02", Status(0, 0x02), 1001, 0},
    {"a 0x10", Status(0, 0x10), 1101, 0},
    {"e 0x0203", Status(0, 0, 0, 0x0203), 1014, 0},
    {"another a", Status(0, 0x04), 1, 0},
    {"another e while printing", Status(0, 0, 0, 0x0777, 'Y'), 1, 1},
    {"another d", Status(6), 1, 0},
};

// Series 8's decoder: other fields, its own printing code.
const StatusCase kStatusCasesB[] = {
    {"ready", Status(0), 0, 0},
    {"printing", Status(0, 0, 0, 0, 'M', 0xFF), 102, 1},
    {"warning", Status(0, 0, 0, 0x1000), 1011, 0},
    {"e 0x0803", Status(0, 0, 0, 0x0803), 1109, 0},
    {"e 0x2020", Status(0, 0, 0, 0x2020), 1103, 0},
    {"e 0x2000", Status(0, 0, 0, 0x2000), 1109, 0},
    {"e 0x0802", Status(0, 0, 0, 0x0802), 1108, 0},
    {"e 0x0801", Status(0, 0, 0, 0x0801), 1107, 0},
    {"a 0x10", Status(0, 0x10), 1101, 0},
    {"a 0x08", Status(0, 0x08), 1014, 0},
    {"b 0x08", Status(0, 0, 0x08), 1006, 0},
    {"d 0x2250", Status(0x2250), 1103, 0},
    {"other d of 0x2200", Status(0x2210), 1, 0},
    {"d 0x1140", Status(0x1140), 1003, 0},
    {"b 0x04", Status(0, 0, 0x04), 1008, 0},
    {"d 0x0800", Status(0x0800), 1013, 0},
    {"d 0x0400", Status(0x0400), 1110, 0},
    {"a 0x02", Status(0, 0x02), 1005, 0},
    {"d 0x1150", Status(0x1150), 1003, 0},
    {"b 0x01", Status(0, 0, 0x01), 1002, 0},
    {"d 2, ready elsewhere", Status(2), 1, 0},
    {"e 0x0210, a code elsewhere", Status(0, 0, 0, 0x0210), 1, 0},
    {"a stage alone", Status(0, 0, 0, 0, 'S'), 0, 1},
};

// The cases run in turn against one printer. SetStatus replaces the whole Status4k each time, so
// no case inherits a field from the one before.
void ExpectStatusCases(const std::shared_ptr<sim::Family4k>& printer, const QXDIDinfo& record,
                       std::span<const StatusCase> cases) {
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.what);
    printer->SetStatus(c.shown);
    // The prefilled values show what the call writes: printerStatus (-5) must be overwritten,
    // while detail, detail2 and reserved3 (7, 8, 9) must come back untouched.
    QXDStatusInfo status{-5, 7, 8, 9};
    EXPECT_EQ(c.result, QXU4CheckPrinter(&status, &record));
    EXPECT_EQ(c.printerStatus, status.printerStatus);
    // The rest of the record is the caller's.
    EXPECT_EQ(7, status.detail);
    EXPECT_EQ(8, status.detail2);
    EXPECT_EQ(9, status.reserved3);
  }
}

TEST_F(QueryStatusTest, TheStatusOfTheSeriesButEightIsItsDecodersCode) {
  // Models 131, 170 and 180 each get their own serial, such as "ST0170", and share decoder table
  // A.
  for (int16_t model : {131, 170, 180}) {
    SCOPED_TRACE(model);
    const QXDIDinfo record = Add4kModel(MakeSerial("ST", model), model);
    ExpectStatusCases(printer, record, kStatusCasesA);
  }
}

TEST_F(QueryStatusTest, TheStatusOfSeriesEightIsItsOwnDecodersCode) {
  const QXDIDinfo record = Add4kModel("ST0019", 19);
  ExpectStatusCases(printer, record, kStatusCasesB);
}

// `otherModel` is the same slot under printerID 183. Asking with it must give 201 and still leave
// the slot closed.
TEST_F(QueryStatusTest, ThePortIsClosedAfterEveryStatusRead) {
  const QXDIDinfo record = Add4kModel("ST0180", 180);
  QXDIDinfo otherModel = record;
  otherModel.printerID = 183;
  struct Case {
    const char* what;
    const QXDIDinfo* record;
    sim::Status4k shown;
    int32_t result;
  };
  const Case cases[] = {
      {"ready", &record, Status(0), 0},
      {"a printer error", &record, Status(0, 0, 0x01), 1002},
      {"a warning", &record, Status(0, 0, 0, 0x1000), 1011},
      {"another model", &otherModel, Status(0), 201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    printer->SetStatus(c.shown);
    QXDStatusInfo status{};
    EXPECT_EQ(c.result, QXU4CheckPrinter(&status, c.record));
    ExpectSlotClosed(record.usbNo);
    // Another operation can take the printer at once.
    int32_t count = -1;
    EXPECT_EQ(0, QXU4GetTotalPrintCount2(&count, &record));
    EXPECT_EQ(0, count);
  }
}

// With no reply on read, the call returns Error_Busy. printerStatus keeps its -5, so a failed read
// writes nothing into the record, and the slot is still released.
TEST_F(QueryStatusTest, APrinterThatDoesNotAnswerItsStatusGivesTheLinksError) {
  const DevicesOwnTransferBound ownBound;
  const QXDIDinfo record = Add4kModel("ST0131", 131);
  Function("ST0131")->InjectFault({sim::FaultKind::NoReply, sim::kOnRead});
  QXDStatusInfo status{-5, 0, 0, 0};
  EXPECT_EQ(Error_Busy, QXU4CheckPrinter(&status, &record));
  EXPECT_EQ(-5, status.printerStatus);
  ExpectSlotClosed(record.usbNo);
}

TEST_F(QueryStatusTest, ASorterPrintersStatusIsItsSortersWhenThePrinterIsReady) {
  struct Case {
    const char* what;
    sim::Status4k shown;
    // Given the sorter type's own bin and the other bin.
    std::function<void(sim::SorterState&, uint8_t& ownBin, uint8_t& otherBin)> setup;
    int32_t result;
  };
  const Case cases[] = {
      {"all well", Status(0), [](sim::SorterState&, uint8_t&, uint8_t&) {}, 0},
      {"its bin full", Status(0), [](sim::SorterState&, uint8_t& own, uint8_t&) { own = 2; }, 0},
      {"its bin in state 1", Status(0), [](sim::SorterState&, uint8_t& own, uint8_t&) { own = 1; }, 2101},
      {"the other bin in state 1", Status(0), [](sim::SorterState&, uint8_t&, uint8_t& other) { other = 1; }, 0},
      {"a sorter error", Status(0), [](sim::SorterState& s, uint8_t&, uint8_t&) { s.errorByte = 225; }, 2111},
      {"the sorter's soft error alone", Status(0),
       [](sim::SorterState& s, uint8_t&, uint8_t&) { s.errorByte = 193; }, 0},
      {"the sorter's soft error", Status(0), [](sim::SorterState& s, uint8_t& own, uint8_t&) {
         // errorByte 193 alone gives 0, but together with the own bin in state 1 it gives 2101.
         // The soft error never hides the bin's state, while 225 gives 2111 on its own.
         s.errorByte = 193;
         own = 1;
       }, 2101},
      {"a malformed sorter reply", Status(0),
       [](sim::SorterState& s, uint8_t&, uint8_t&) { s.statusReply = {{0xE4, 0x50, 0x4A, 0, 0, 0, 0, 0}}; }, 1},
      {"a warning passes on", Status(0, 0, 0, 0x1000), [](sim::SorterState&, uint8_t& own, uint8_t&) { own = 1; },
       1011},
      {"the printer's error first", Status(0, 0, 0x01), [](sim::SorterState& s, uint8_t&, uint8_t&) {
         // The printer's errorB 0x01 (1002) is reported ahead of the sorter's 225 (2111), so the
         // printer is judged before the sorter.
         s.errorByte = 225;
       }, 1002},
  };
  for (int16_t model : {181, 182, 184, 185}) {
    SCOPED_TRACE(model);
    const std::string serial = MakeSerial("PS", model);
    // All four models sit at product id 0x0180 with the sorter linked. The printerID check after
    // the search shows that the model comes from the printer itself, not from the id.
    printer = std::make_shared<sim::Family4k>(model);
    auto sorter = std::make_shared<sim::FamilySorter>();
    ASSERT_TRUE(AddPrinterWithSorter(serial, 0x0180, kSorterProductId, printer, sorter));
    const QXDIDinfo record = Found(serial);
    ASSERT_EQ(model, record.printerID);
    const bool typeOne = model == 181 || model == 184;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      printer->SetStatus(c.shown);
      sorter->Update([&](sim::SorterState& s) {
        // The sorter state is reset on every case, so a malformed statusReply or errorByte from an
        // earlier case cannot carry into the next one.
        s = sim::SorterState{};
        uint8_t own = 0;
        uint8_t other = 0;
        c.setup(s, own, other);
        s.bin1 = typeOne ? own : other;
        s.bin2 = typeOne ? other : own;
      });
      QXDStatusInfo status{};
      EXPECT_EQ(c.result, QXU4CheckPrinter(&status, &record));
      ExpectSlotClosed(record.usbNo);
      // Both the printer's slot and the slot linked to it for the sorter must be released after
      // each query.
      ExpectSlotClosed(Link(record.usbNo).usbNo);
    }
    // The pair is removed before the next model, so only one printer and sorter are listed at a
    // time.
    ASSERT_TRUE(simulator().RemoveDevice(serial));
  }
}

// Model 181 added without a sorter has no linked slot (-1). Ready, it gives Error_DeviceNotFound.
// With errorA 0x02 it gives 1001, the printer's own error, before the missing sorter is noticed.
// Plain model 183 is never checked for a sorter and gives 0.
TEST_F(QueryStatusTest, ASorterPrinterWithoutItsSorterIsNotFound) {
  const QXDIDinfo record = Add4kModel("PS0181", 181);
  EXPECT_EQ(-1, Link(record.usbNo).usbNo);
  QXDStatusInfo status{};
  EXPECT_EQ(Error_DeviceNotFound, QXU4CheckPrinter(&status, &record));
  // The printer's own error is told first.
  printer->SetStatus(Status(0, 0x02));
  EXPECT_EQ(1001, QXU4CheckPrinter(&status, &record));
  ExpectSlotClosed(record.usbNo);
  // A printer of the series without a sorter is not asked about one.
  const QXDIDinfo plain = Add4kModel("PL0183", 183);
  EXPECT_EQ(0, QXU4CheckPrinter(&status, &plain));
}

TEST_F(QueryStatusTest, TheEnginePathGivesTheDecksStatus) {
  auto unit = Add23("DD2131", 2131);
  ASSERT_TRUE(unit);
  // Deck 2's last two bytes, 0x12 and 0x34, come back as detail 0x1234 and its fourth byte as
  // printerStatus 3. Deck 1's all-clear bytes give 0 and printerStatus 1.
  unit->SetDeckStatus(1, {0x20, 0x00, 0, 0, 0, 0});
  unit->SetDeckStatus(2, {0x50, 0x00, 0, 3, 0x12, 0x34});
  const QXDIDinfo first = Found("DD2131");
  ASSERT_EQ(2131, first.printerID);
  const QXDIDinfo record4k = Add4kModel("ST0131", 131);
  struct Case {
    const char* what;
    QXDIDinfo record;
    int32_t result, printerStatus, detail;
  };
  // Adding 32 to the engine's slot still reaches deck 1 and adding 64 reaches deck 2, whatever
  // printerID is passed. A 4k printer's slot + 32 is refused with 201, and the 9s stay in the
  // record.
  const Case cases[] = {
      {"deck 1", first, 0, 1, 0},
      {"deck 1 listed above slot 31", Record(first.usbNo + 32, 2133), 0, 1, 0},
      {"deck 2", Record(first.usbNo + 64, 2132), 1002, 3, 0x1234},
      {"a 4k printer above slot 31", Record(record4k.usbNo + 32, 131), 201, 9, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QXDStatusInfo status{9, 9, 9, 9};
    EXPECT_EQ(c.result, QXU4CheckPrinter(&status, &c.record));
    EXPECT_EQ(c.printerStatus, status.printerStatus);
    EXPECT_EQ(c.detail, status.detail);
  }
}

TEST_F(QueryStatusTest, CancelOnSeriesSevenNeedsTheModelsOwnCode) {
  const DevicesOwnTransferBound ownBound;
  struct Case {
    const char* what;
    int16_t model;
    int16_t asked;
    StateSetup setup;
    int32_t result;
    uint32_t cancels;
  };
  // Erasing key 0 leaves the printer with no model code. The cancel then returns Error_Busy and
  // sends nothing, while a code belonging to the other model returns 1018 with no cancel sent.
  const auto noCode = [](sim::Printer4kState& s) { s.printerValues.erase(0); };
  const Case cases[] = {
      {"151 with its code", 151, 151, {}, 0, 1},
      {"156 with its code", 156, 156, {}, 0, 1},
      {"151 with 156's code", 151, 151, [](sim::Printer4kState& s) { s.printerValues[0] = 424; }, 1018, 0},
      {"156 with 151's code", 156, 156, [](sim::Printer4kState& s) { s.printerValues[0] = 392; }, 1018, 0},
      {"151 with no code", 151, 151, noCode, Error_Busy, 0},
      {"156 asked as 151", 156, 151, {}, 201, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QXDIDinfo record = Add4kModel(MakeSerial("CA", c.model), c.model);
    // An empty setup is skipped, so the printer keeps the code it was created with.
    if (c.setup) printer->Update(c.setup);
    // `asked` overrides the listed printerID, so model 156 asked as 151 is refused with 201 before
    // any cancel goes out.
    record.printerID = c.asked;
    EXPECT_EQ(c.result, QXU4PrintJobCancel(&record));
    EXPECT_EQ(c.cancels, printer->printRecord().cancels);
    ExpectSlotClosed(record.usbNo);
    // Serials repeat across cases ("CA0151" appears three times), so each printer is removed
    // before the next row adds its own.
    ASSERT_TRUE(simulator().RemoveDevice(MakeSerial("CA", c.model)));
  }
}

TEST_F(QueryStatusTest, CancelReachesThePrintersOfTheOtherServedSeries) {
  struct Case {
    int16_t model;
    int32_t result;
    uint32_t cancels;
  };
  const Case cases[] = {
      {19, 0, 1}, {141, 0, 1}, {170, 0, 1}, {173, 0, 1}, {180, 0, 1}, {183, 0, 1}, {181, 0, 1}, {185, 0, 1},
      // Series 5 and 6 have no cancel.
      {14, 1018, 0}, {131, 1018, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    const std::string serial = MakeSerial("CA", c.model);
    const QXDIDinfo record = Add4kModel(serial, c.model);
    EXPECT_EQ(c.result, QXU4PrintJobCancel(&record));
    EXPECT_EQ(c.cancels, printer->printRecord().cancels);
    // A second cancel reaches the printer again: the first left nothing open.
    EXPECT_EQ(c.result, QXU4PrintJobCancel(&record));
    EXPECT_EQ(2 * c.cancels, printer->printRecord().cancels);
    ExpectSlotClosed(record.usbNo);
    ASSERT_TRUE(simulator().RemoveDevice(serial));
  }
}

// None of these records points to an added printer. Models 50 and 45 reach their engines and get
// 100, models 2100 and 1 get 1018, and model 170 at slot 32 or -1 is refused with 201, as is a
// null record.
TEST_F(QueryStatusTest, CancelOnTheEnginesAndTheRefusedSeries) {
  struct Case {
    QXDIDinfo record;
    int32_t result;
  };
  const Case cases[] = {
      {Record(0, 50), 100},     // series 19: its engine finds no printer at the slot
      {Record(0, 45), 100},     // series 20: likewise
      {Record(0, 2100), 1018},  // series 15 has no cancel
      {Record(0, 1), 1018},
      {Record(32, 170), 201},
      {Record(-1, 170), 201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.printerID);
    EXPECT_EQ(c.result, QXU4PrintJobCancel(&c.record));
  }
  EXPECT_EQ(201, QXU4PrintJobCancel(nullptr));
}

}  // namespace
}  // namespace qx::testing
