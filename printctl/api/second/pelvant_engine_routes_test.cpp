// The second build's query and setting exports on the printers its engines serve: each export reaches
// the engine of the printer's family, which hands back what only that printer holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/query/query_probes_test_support.h"
#include "api/second/pelvant_exports_test_fixture.h"

namespace qx::testing {
namespace {

using namespace query_probes;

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

class PelvantEngineRoutesTest : public PelvantExportsTest {
 protected:
  void SetUp() override {
    PelvantExportsTest::SetUp();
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

TEST_F(PelvantEngineRoutesTest, EachExportReachesTheEngineOfThePrintersFamily) {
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
TEST_F(PelvantEngineRoutesTest, TheEnginesTakeADecksLogicalSlot) {
  ASSERT_TRUE(Add23("ED0036", 36, [](sim::Printer23Config& c) { c.deck(2).paperRemain = 99; }));
  QXDIDinfo deck = Record(static_cast<int16_t>(RegisteredSlot("ED0036") + 64), 37);
  EXPECT_EQ(Error_NoError, CheckPaperRemain(deck).result);
  EXPECT_EQ(99, CheckPaperRemain(deck).answer);
}

}  // namespace
}  // namespace qx::testing
