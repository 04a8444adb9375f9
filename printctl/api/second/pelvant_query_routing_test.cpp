// Which way each query and setting export of the second build goes for each kind of printer it may
// meet: through the 4k controller of the older series, or nowhere (1018), with the refusals of the
// caller's records. A printer of each kind stands on the simulator with values only its own path can
// hand back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/query/query_probes_test_support.h"
#include "link/qxddat_section.h"
#include "api/second/pelvant_exports_test_fixture.h"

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

class PelvantQueryRoutingTest : public PelvantExportsTest {
 protected:
  void SetUp() override {
    PelvantExportsTest::SetUp();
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

TEST_F(PelvantQueryRoutingTest, EachExportTakesTheOlderSeriesRoadOrRefuses) {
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

TEST_F(PelvantQueryRoutingTest, AUsbNoOutsideThePrinterSlotsIsRefusedOnTheOlderRoad) {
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

TEST_F(PelvantQueryRoutingTest, EveryMissingPointerIsRefused) {
  const QXDIDinfo& id = records_.at(OlderKind::kHistory);
  QXDStatusInfo status{};
  QX4PrinterParams2 params{};
  QX4PaperRest rest{};
  QX4PaperRemain remain{};
  int32_t count = 0;
  QX4FWInfo fw{};
  QX4MediaInfo media{};
  uint8_t out[QX4_ERROR_HISTORY_SIZE] = {};
  const struct {
    const char* name;
    int32_t result;
  } calls[] = {
      {"QXU4CheckPrinter record", QXU4CheckPrinter(nullptr, &id)},
      {"QXU4CheckPrinter id", QXU4CheckPrinter(&status, nullptr)},
      {"QXU4SetPrintParameter2 record", QXU4SetPrintParameter2(nullptr, &id)},
      {"QXU4SetPrintParameter2 id", QXU4SetPrintParameter2(&params, nullptr)},
      {"QXU4WarningPaperRest record", QXU4WarningPaperRest(nullptr, &id)},
      {"QXU4WarningPaperRest id", QXU4WarningPaperRest(&rest, nullptr)},
      {"QXU4CheckPaperRemain record", QXU4CheckPaperRemain(nullptr, &id)},
      {"QXU4CheckPaperRemain id", QXU4CheckPaperRemain(&remain, nullptr)},
      {"QXU4GetTotalPrintCount count", QXU4GetTotalPrintCount(nullptr, &id)},
      {"QXU4GetTotalPrintCount id", QXU4GetTotalPrintCount(&count, nullptr)},
      {"QXU4GetFWInfo record", QXU4GetFWInfo(nullptr, &id)},
      {"QXU4GetFWInfo id", QXU4GetFWInfo(&fw, nullptr)},
      {"QXU4GetMediaType record", QXU4GetMediaType(nullptr, &id)},
      {"QXU4GetMediaType id", QXU4GetMediaType(&media, nullptr)},
      {"QXU4GetErrorHistory buffer", QXU4GetErrorHistory(nullptr, &id)},
      {"QXU4GetErrorHistory id", QXU4GetErrorHistory(out, nullptr)},
      {"QXU3PrintOutorClear id", QXU3PrintOutorClear(1, nullptr)},
      {"QXU4CheckInkSkip buffer", QXU4CheckInkSkip(nullptr, &id)},
      {"QXU4CheckInkSkip id", QXU4CheckInkSkip(out, nullptr)},
      {"QXU4InkSkip id", QXU4InkSkip(nullptr)},
      {"QXU4PreHeat id", QXU4PreHeat(nullptr)},
      {"QXU4ChangeInitialSetting written", QXU4ChangeInitialSetting(0, 128, nullptr, &id)},
      {"QXU4ChangeInitialSetting id", QXU4ChangeInitialSetting(0, 128, &count, nullptr)},
  };
  for (const auto& call : calls) EXPECT_EQ(Error_FuncParamError, call.result) << call.name;
  EXPECT_TRUE(Function(OlderPrinters().at(OlderKind::kHistory).serial)->bulkOutTransfers().empty());
}

TEST_F(PelvantQueryRoutingTest, AWarningLevelAbove20IsRefusedBeforeThePrinterIsOpened) {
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

TEST_F(PelvantQueryRoutingTest, APrinterOfAnotherModelAtTheSlotIsRefused) {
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
TEST_F(PelvantQueryRoutingTest, The23FamilysModelsHaveNoInkSkipOrPreHeat) {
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

}  // namespace
}  // namespace qx::testing
