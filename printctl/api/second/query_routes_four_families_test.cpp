// The second build's routes of the query and setting exports, by the series of the caller's printer id:
// on the printers its engines serve, each export reaches the engine of the printer's family, which hands
// back what only that printer holds; on the older series it goes through the 4k controller, or nowhere
// (1018), with the refusals of the caller's records. A printer of each kind stands on the simulator with
// values only its own path can hand back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/query/query_exports_test_fixture.h"
#include "api/query/query_probes_test_support.h"
#include "link/qxddat_section.h"

namespace qx::testing {
namespace {

using namespace query_probes;

// The printers of the table, by what this build's routing tells apart.
enum class OlderKind {
  kModel16,       // printer id 25 (series 12): served by its engine where a route names it
  k23,            // 31 (series 14)
  kHistory,       // 22, series 10: the 4k capability and an error history
  kSorterSeries,  // 26, series 13: the capability and a history
  kContrast,      // 14, series 5: the capability, no history
  kSeries8,       // 19: the capability, but no paper or media queries
  kOldest,        // 3: no 4k capability (the device answers as model 14)
};

struct OlderPrinter {
  const char* serial;  // empty: a record with no device behind it
  int16_t printerID;
  uint16_t productId;
  int16_t simModel;  // the model the simulated 4k device is
};

const std::map<OlderKind, OlderPrinter>& OlderPrinters() {
  static const std::map<OlderKind, OlderPrinter> printers = {
      {OlderKind::kModel16, {"", 25, 0, 0}},
      {OlderKind::k23, {"", 31, 0, 0}},
      {OlderKind::kHistory, {"PK0022", 22, 0x0022, 22}},
      {OlderKind::kSorterSeries, {"PK0026", 26, 0x0026, 26}},
      {OlderKind::kContrast, {"PK0014", 14, 0x0014, 14}},
      {OlderKind::kSeries8, {"PK0019", 19, 0x0019, 19}},
      {OlderKind::kOldest, {"PK0003", 3, 0x0014, 14}},
  };
  return printers;
}

// What the 4k printers hand back.
constexpr uint16_t kOlderSheets = 77;
constexpr uint32_t kOlderCount = 654321;
constexpr uint32_t kOlderCount2 = 4321;  // the second counter: this build's total print count
constexpr int64_t kOlderFirmware = 400017;
constexpr int64_t kOlderMediaCode = 0x84;
constexpr int32_t kOlderHistoryCount = 7;
// A slot the records without a device name: no printer stands there.
constexpr int16_t kEmptySlot = 20;

struct OlderRow {
  const char* exportName;
  Probe probe;
  OlderKind printer;
  int32_t result;
  int64_t answer;
};

constexpr int32_t kDone = Error_NoError;
constexpr int32_t kRefused = Error_NotSupported;

const std::vector<OlderRow>& OlderRows() {
  static const std::vector<OlderRow> rows = {
      {"QXU4CheckPrinter", CheckPrinter, OlderKind::kHistory, kDone, 0},
      {"QXU4CheckPrinter", CheckPrinter, OlderKind::kSorterSeries, kDone, 0},
      {"QXU4CheckPrinter", CheckPrinter, OlderKind::kSeries8, kDone, 0},
      {"QXU4CheckPrinter", CheckPrinter, OlderKind::kOldest, kRefused, kAny},
      {"QXU4SetPrintParameter2", SetPrintParameter2, OlderKind::kHistory, kDone, kAny},
      {"QXU4SetPrintParameter2", SetPrintParameter2, OlderKind::kSeries8, kDone, kAny},
      {"QXU4SetPrintParameter2", SetPrintParameter2, OlderKind::kModel16, kRefused, kAny},
      {"QXU4SetPrintParameter2", SetPrintParameter2, OlderKind::kOldest, kRefused, kAny},
      {"QXU4WarningPaperRest", WarningPaperRest, OlderKind::kHistory, kDone, kOlderSheets},
      {"QXU4WarningPaperRest", WarningPaperRest, OlderKind::kContrast, kDone, kOlderSheets},
      {"QXU4WarningPaperRest", WarningPaperRest, OlderKind::kSeries8, kRefused, kAny},
      {"QXU4WarningPaperRest", WarningPaperRest, OlderKind::kModel16, kRefused, kAny},
      {"QXU4CheckPaperRemain", CheckPaperRemain, OlderKind::kSorterSeries, kDone, kOlderSheets},
      {"QXU4CheckPaperRemain", CheckPaperRemain, OlderKind::kSeries8, kRefused, kAny},
      {"QXU4CheckPaperRemain", CheckPaperRemain, OlderKind::kOldest, kRefused, kAny},
      // Model 16 has no counter, firmware query or history of its own here.
      // The total print count is the 4k printers' second counter here.
      {"QXU4GetTotalPrintCount", GetTotalPrintCount, OlderKind::kHistory, kDone, kOlderCount2},
      {"QXU4GetTotalPrintCount", GetTotalPrintCount, OlderKind::kSeries8, kDone, kOlderCount2},
      {"QXU4GetTotalPrintCount", GetTotalPrintCount, OlderKind::kModel16, kRefused, kAny},
      {"QXU4GetFWInfo", GetFWInfo, OlderKind::kContrast, kDone, kOlderFirmware},
      {"QXU4GetFWInfo", GetFWInfo, OlderKind::kModel16, kRefused, kAny},
      {"QXU4GetFWInfo", GetFWInfo, OlderKind::kOldest, kRefused, kAny},
      {"QXU4GetMediaType", GetMediaType, OlderKind::kHistory, kDone, kOlderMediaCode},
      {"QXU4GetMediaType", GetMediaType, OlderKind::kSeries8, kRefused, kAny},
      // The history: series 10 and 13 only, whatever the capability table says.
      {"QXU4GetErrorHistory", GetErrorHistory, OlderKind::kHistory, kDone, kOlderHistoryCount},
      {"QXU4GetErrorHistory", GetErrorHistory, OlderKind::kSorterSeries, kDone, kOlderHistoryCount},
      {"QXU4GetErrorHistory", GetErrorHistory, OlderKind::kContrast, kRefused, kAny},
      {"QXU4GetErrorHistory", GetErrorHistory, OlderKind::kSeries8, kRefused, kAny},
      {"QXU4GetErrorHistory", GetErrorHistory, OlderKind::kModel16, kRefused, kAny},
      // What only the engines serve: nothing of the older series, and no ink skip or pre-heat on the
      // 23 family's own printers.
      {"QXU3PrintOutorClear", PrintOutorClear, OlderKind::kHistory, kRefused, kAny},
      {"QXU3PrintOutorClear", PrintOutorClear, OlderKind::kModel16, kRefused, kAny},
      {"QXU4CheckInkSkip", CheckInkSkip, OlderKind::kHistory, kRefused, kAny},
      {"QXU4CheckInkSkip", CheckInkSkip, OlderKind::k23, kRefused, kAny},
      {"QXU4InkSkip", InkSkip, OlderKind::k23, kRefused, kAny},
      {"QXU4InkSkip", InkSkip, OlderKind::kSorterSeries, kRefused, kAny},
      {"QXU4PreHeat", PreHeat, OlderKind::k23, kRefused, kAny},
      {"QXU4PreHeat", PreHeat, OlderKind::kModel16, kRefused, kAny},
  };
  return rows;
}

class QueryRoutesFourFamiliesTest : public QueryExportsTest {
 protected:
  void SetUp() override {
    QueryExportsTest::SetUp();
    for (const auto& [kind, printer] : OlderPrinters()) {
      QXDIDinfo record{};
      record.usbNo = kEmptySlot;
      record.printerID = printer.printerID;
      if (printer.serial[0] != '\0') {
        std::shared_ptr<sim::Family4k> family;
        record = Registered4k(printer.serial, printer.productId, printer.simModel, &family);
        ASSERT_TRUE(family) << printer.serial;
        ASSERT_GE(record.usbNo, 0) << printer.serial;
        ASSERT_LT(record.usbNo, kEmptySlot) << printer.serial;
        record.printerID = printer.printerID;
        family->Update([](sim::Printer4kState& s) {
          s.paperRemain = kOlderSheets;
          s.totalPrintCount = kOlderCount;
          s.totalPrintCount2 = kOlderCount2;
          s.firmware[0] = "400017";
          s.mediaType = static_cast<uint8_t>(kOlderMediaCode);
          s.errorHistory = {{0x21, 0x43, kOlderHistoryCount}};
        });
      }
      records_[kind] = record;
    }
  }

  std::map<OlderKind, QXDIDinfo> records_;
};

TEST_F(QueryRoutesFourFamiliesTest, EachExportTakesTheOlderSeriesRoadOrRefuses) {
  for (const OlderRow& row : OlderRows()) {
    const OlderPrinter& printer = OlderPrinters().at(row.printer);
    SCOPED_TRACE(std::string(row.exportName) + " printer " + std::to_string(printer.printerID));
    std::shared_ptr<sim::DeviceFunction> device = printer.serial[0] == '\0' ? nullptr : Function(printer.serial);
    if (device) device->ClearRecord();
    const RouteOutcome outcome = row.probe(records_.at(row.printer));
    EXPECT_EQ(row.result, outcome.result);
    if (row.answer != kAny) {
      EXPECT_EQ(row.answer, outcome.answer);
    }
    // A refusal of the route or the record sends the printer nothing.
    if (device && row.result != kDone) {
      EXPECT_TRUE(device->bulkOutTransfers().empty());
    }
  }
}

// The exports that take the older series' road.
const std::vector<std::pair<const char*, Probe>>& OlderRoadExports() {
  static const std::vector<std::pair<const char*, Probe>> exports = {
      {"QXU4CheckPrinter", CheckPrinter},         {"QXU4SetPrintParameter2", SetPrintParameter2},
      {"QXU4WarningPaperRest", WarningPaperRest}, {"QXU4CheckPaperRemain", CheckPaperRemain},
      {"QXU4GetTotalPrintCount", GetTotalPrintCount}, {"QXU4GetFWInfo", GetFWInfo},
      {"QXU4GetMediaType", GetMediaType},         {"QXU4GetErrorHistory", GetErrorHistory},
  };
  return exports;
}

TEST_F(QueryRoutesFourFamiliesTest, AUsbNoOutsideThePrinterSlotsIsRefusedOnTheOlderRoad) {
  const auto device = Function(OlderPrinters().at(OlderKind::kHistory).serial);
  for (const auto& [name, probe] : OlderRoadExports()) {
    for (const int16_t usbNo : {int16_t{-1}, int16_t{-32768}, int16_t{32}, int16_t{40}, int16_t{95}}) {
      SCOPED_TRACE(std::string(name) + " usbNo " + std::to_string(usbNo));
      device->ClearRecord();
      QXDIDinfo record = records_.at(OlderKind::kHistory);
      record.usbNo = usbNo;
      EXPECT_EQ(Error_FuncParamError, probe(record).result);
      EXPECT_TRUE(device->bulkOutTransfers().empty());
    }
  }
  // The slot is checked before the series: a printer of no older series is refused by its slot too.
  EXPECT_EQ(Error_FuncParamError, GetTotalPrintCount(Record(40, 25)).result);
}

TEST_F(QueryRoutesFourFamiliesTest, AWarningLevelAbove20IsRefusedBeforeThePrinterIsOpened) {
  const auto device = Function(OlderPrinters().at(OlderKind::kHistory).serial);
  QX4PaperRest rest{21, 0xFFFF, -1};
  EXPECT_EQ(Error_FuncParamError, QXU4WarningPaperRest(&rest, &records_.at(OlderKind::kHistory)));
  EXPECT_TRUE(device->bulkOutTransfers().empty());
  EXPECT_EQ(0xFFFF, rest.restSheet);
  // A negative level leaves the printer's level and still reads the paper.
  rest = {-1, 0xFFFF, -1};
  EXPECT_EQ(Error_NoError, QXU4WarningPaperRest(&rest, &records_.at(OlderKind::kHistory)));
  EXPECT_EQ(kOlderSheets, rest.restSheet);
}

TEST_F(QueryRoutesFourFamiliesTest, APrinterOfAnotherModelAtTheSlotIsRefused) {
  // The device at the slot says it is model 22 in its device ID; the record names 20, of another series.
  QXDIDinfo record = records_.at(OlderKind::kHistory);
  const auto device = Function(OlderPrinters().at(OlderKind::kHistory).serial);
  for (const int16_t named : {int16_t{20}, int16_t{14}, int16_t{26}}) {
    SCOPED_TRACE(named);
    record.printerID = named;
    device->ClearRecord();
    int32_t count = -1;
    EXPECT_EQ(Error_FuncParamError, QXU4GetTotalPrintCount(&count, &record));
    EXPECT_EQ(-1, count);
  }
}

// The 23 family's own printers have no ink-skip mechanism and no pre-heater: refused before any
// engine is made, at whatever slot.
TEST_F(QueryRoutesFourFamiliesTest, The23FamilysModelsHaveNoInkSkipOrPreHeat) {
  for (int16_t printerID = 31; printerID <= 34; ++printerID) {
    for (const int16_t usbNo : {int16_t{0}, int16_t{40}}) {
      SCOPED_TRACE(std::to_string(printerID) + " at " + std::to_string(usbNo));
      const QXDIDinfo record = Record(usbNo, printerID);
      EXPECT_EQ(Error_NotSupported, InkSkip(record).result);
      EXPECT_EQ(Error_NotSupported, CheckInkSkip(record).result);
      EXPECT_EQ(Error_NotSupported, PreHeat(record).result);
    }
  }
}

// The routes to the engines.
enum class RoutedEngine { k23, kR85, k41 };

struct EnginePrinter {
  const char* serial;
  int16_t printerID;
};

const std::map<RoutedEngine, EnginePrinter>& EnginePrinters() {
  static const std::map<RoutedEngine, EnginePrinter> printers = {
      {RoutedEngine::k23, {"EA0031", 31}}, {RoutedEngine::kR85, {"ER2140", 2140}}, {RoutedEngine::k41, {"EF0044", 44}}};
  return printers;
}

// What each printer holds.
struct EngineValues {
  uint16_t sheets;
  uint32_t count;   // the print counter of kind 0
  uint32_t count1;  // the counter of kind 1, which this build does not hand out
  const char* firmware;
  uint8_t mediaType;
  uint8_t mediaSize;
};
const std::map<RoutedEngine, EngineValues>& Values() {
  static const std::map<RoutedEngine, EngineValues> values = {
      {RoutedEngine::k23, {321, 8181, 4242, "230001", 0x03, 0x05}},
      {RoutedEngine::kR85, {285, 2727, 3535, "850001", 0x02, 0x07}},
      {RoutedEngine::k41, {410, 6161, 5656, "410001", 0x04, 0x09}},
  };
  return values;
}

int64_t MediaCodeOf(const EngineValues& v) { return v.mediaType << 8 | v.mediaSize; }

struct EngineRow {
  const char* exportName;
  Probe probe;
  RoutedEngine printer;
  int32_t result;
  int64_t answer;
};

const std::vector<EngineRow>& EngineRows() {
  const auto& v = Values();
  static const std::vector<EngineRow> rows = {
      {"QXU4CheckPrinter", CheckPrinter, RoutedEngine::k23, Error_NoError, 0},
      {"QXU4CheckPrinter", CheckPrinter, RoutedEngine::kR85, Error_NoError, 0},
      {"QXU4CheckPrinter", CheckPrinter, RoutedEngine::k41, Error_NoError, 0},
      {"QXU4SetPrintParameter2", SetPrintParameter2, RoutedEngine::k23, Error_NoError, kAny},
      {"QXU4SetPrintParameter2", SetPrintParameter2, RoutedEngine::kR85, Error_NoError, kAny},
      {"QXU4WarningPaperRest", WarningPaperRest, RoutedEngine::k41, Error_NoError, v.at(RoutedEngine::k41).sheets},
      {"QXU4CheckPaperRemain", CheckPaperRemain, RoutedEngine::k23, Error_NoError, v.at(RoutedEngine::k23).sheets},
      {"QXU4CheckPaperRemain", CheckPaperRemain, RoutedEngine::kR85, Error_NoError, v.at(RoutedEngine::kR85).sheets},
      {"QXU4GetTotalPrintCount", GetTotalPrintCount, RoutedEngine::k23, Error_NoError, v.at(RoutedEngine::k23).count},
      {"QXU4GetTotalPrintCount", GetTotalPrintCount, RoutedEngine::kR85, Error_NoError, v.at(RoutedEngine::kR85).count},
      {"QXU4GetTotalPrintCount", GetTotalPrintCount, RoutedEngine::k41, Error_NoError, v.at(RoutedEngine::k41).count},
      {"QXU4GetFWInfo", GetFWInfo, RoutedEngine::kR85, Error_NoError, 850001},
      {"QXU4GetFWInfo", GetFWInfo, RoutedEngine::k41, Error_NoError, 410001},
      {"QXU4GetMediaType", GetMediaType, RoutedEngine::k23, Error_NoError, MediaCodeOf(v.at(RoutedEngine::k23))},
      {"QXU4GetMediaType", GetMediaType, RoutedEngine::kR85, Error_NoError, MediaCodeOf(v.at(RoutedEngine::kR85))},
      {"QXU3PrintOutorClear", PrintOutorClear, RoutedEngine::k23, Error_NoError, kAny},
      {"QXU3PrintOutorClear", PrintOutorClear, RoutedEngine::k41, Error_NoError, kAny},
      {"QXU4CheckInkSkip", CheckInkSkip, RoutedEngine::kR85, Error_NoError, 1},
      {"QXU4CheckInkSkip", CheckInkSkip, RoutedEngine::k23, Error_NotSupported, kAny},
      {"QXU4InkSkip", InkSkip, RoutedEngine::kR85, Error_NoError, kAny},
      {"QXU4InkSkip", InkSkip, RoutedEngine::k23, Error_NotSupported, kAny},
      {"QXU4PreHeat", PreHeat, RoutedEngine::k41, Error_NoError, kAny},
  };
  return rows;
}

class QueryRoutesFourFamiliesEngineTest : public QueryExportsTest {
 protected:
  void SetUp() override {
    QueryExportsTest::SetUp();
    for (const auto& [kind, printer] : EnginePrinters()) {
      const EngineValues& v = Values().at(kind);
      const RoutedEngine k = kind;
      ASSERT_TRUE(Add23(printer.serial, printer.printerID, [&v, k](sim::Printer23Config& c) {
        sim::Deck23& deck = c.deck(1);
        deck.paperRemain = v.sheets;
        deck.totalPrintCount2 = v.count;
        deck.totalPrintCount = v.count1;
        deck.mediaType = v.mediaType;
        deck.mediaSize = v.mediaSize;
        deck.inkSkipState = k == RoutedEngine::kR85 ? 1 : 0;
        c.versions[0].text = v.firmware;
      }));
      // Only the R85 family is found by this build's search; the others stand at the slots a caller
      // who knows them names.
      QXDIDinfo record{};
      record.usbNo = RegisteredSlot(printer.serial);
      record.printerID = printer.printerID;
      ASSERT_GE(record.usbNo, 0);
      records_[kind] = record;
    }
  }

  std::map<RoutedEngine, QXDIDinfo> records_;
};

TEST_F(QueryRoutesFourFamiliesEngineTest, EachExportReachesTheEngineOfThePrintersFamily) {
  for (const EngineRow& row : EngineRows()) {
    const EnginePrinter& printer = EnginePrinters().at(row.printer);
    SCOPED_TRACE(std::string(row.exportName) + " printer " + std::to_string(printer.printerID));
    const auto device = Function(printer.serial);
    device->ClearRecord();
    const RouteOutcome outcome = row.probe(records_.at(row.printer));
    EXPECT_EQ(row.result, outcome.result);
    if (row.answer != kAny) {
      EXPECT_EQ(row.answer, outcome.answer);
    }
    if (row.result != Error_NoError) {
      EXPECT_TRUE(device->bulkOutTransfers().empty());
    }
  }
}

// The engines take the decks' logical slots, which the older road refuses.
TEST_F(QueryRoutesFourFamiliesEngineTest, TheEnginesTakeADecksLogicalSlot) {
  ASSERT_TRUE(Add23("ED0036", 36, [](sim::Printer23Config& c) { c.deck(2).paperRemain = 99; }));
  QXDIDinfo deck = Record(static_cast<int16_t>(RegisteredSlot("ED0036") + 64), 37);
  EXPECT_EQ(Error_NoError, CheckPaperRemain(deck).result);
  EXPECT_EQ(99, CheckPaperRemain(deck).answer);
}

}  // namespace
}  // namespace qx::testing
