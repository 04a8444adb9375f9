// The second build's engines of the 23 family, reached as the exports reach them: through the
// factory and the slots, against the simulator's printers of the family.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engines/dll_func_factory.h"
#include "engines/family23/dll_func23_test_fixture.h"
#include "engines/family23/dll_func41.h"
#include "engines/family23/dll_func_r85.h"
#include "engines/family23/dual_deck_listing.h"
#include "link/print_job_info_list23.h"

namespace qx::testing {
namespace {

using printctl::CDllFunc;
using printctl::CDllFunc23;
using printctl::CDllFunc41;
using printctl::CDllFuncR85;
using printctl::CreateDllFuncObj;

// The engine class a factory result belongs to, or kNone when there is no engine.
enum class EngineKind { kNone, k23, kR85, k41 };

// CDllFuncR85 and CDllFunc41 are both CDllFunc23s, so the derived casts come first. Checked in the
// other order, every engine of the family would come out as k23.
EngineKind KindOf(const CDllFunc* engine) {
  if (engine == nullptr) return EngineKind::kNone;
  if (dynamic_cast<const CDllFunc41*>(engine) != nullptr) return EngineKind::k41;
  if (dynamic_cast<const CDllFuncR85*>(engine) != nullptr) return EngineKind::kR85;
  if (dynamic_cast<const CDllFunc23*>(engine) != nullptr) return EngineKind::k23;
  return EngineKind::kNone;
}

// Each member's id maps to one of three engine classes and a family number: 14 for the 23 engine,
// 15 for R85 and 41. Every other id, a negative one too, gets a null engine, so GetFamily is asked
// only of a real one.
TEST(SecondEngineFactory, EachPrinterIdGetsTheEngineOfItsFamily) {
  const struct {
    int16_t printerID;
    EngineKind kind;
    int16_t family;
  } cases[] = {
      {31, EngineKind::k23, 14},   {32, EngineKind::k23, 14},   {33, EngineKind::k23, 14},
      {34, EngineKind::k23, 14},   {35, EngineKind::kR85, 15},  {36, EngineKind::kR85, 15},
      {38, EngineKind::kR85, 15},  {2140, EngineKind::kR85, 15}, {2141, EngineKind::kR85, 15},
      {2143, EngineKind::kR85, 15}, {44, EngineKind::k41, 15},
      // The full build's other members of the family and its other models have no engine here.
      {2100, EngineKind::kNone, 0}, {2101, EngineKind::kNone, 0}, {2130, EngineKind::kNone, 0},
      {2300, EngineKind::kNone, 0}, {39, EngineKind::kNone, 0},   {45, EngineKind::kNone, 0},
      {50, EngineKind::kNone, 0},   {14, EngineKind::kNone, 0},   {1, EngineKind::kNone, 0},
      {0, EngineKind::kNone, 0},    {-1, EngineKind::kNone, 0},
  };
  for (const auto& c : cases) {
    // Tags each failure with the case's id, since all cases run under one test.
    SCOPED_TRACE(c.printerID);
    const auto engine = CreateDllFuncObj(c.printerID);
    EXPECT_EQ(KindOf(engine.get()), c.kind);
    if (engine) {
      EXPECT_EQ(engine->GetFamily(), c.family);
    }
  }
}

// Only the model character of the info block is set. An engine returns an id for a character it
// knows, and -1 for any other character or a null block.
TEST(SecondEngineModels, PrinterIdsFromTheModelCharacter) {
  const struct {
    std::unique_ptr<CDllFunc23> engine;
    char modelChar;
    int16_t single;
  } cases[] = {
      {std::make_unique<CDllFunc23>(), '_', 31},  {std::make_unique<CDllFunc23>(), '^', -1},
      {std::make_unique<CDllFunc23>(), 'V', -1},  {std::make_unique<CDllFunc23>(), 'P', -1},
      {std::make_unique<CDllFuncR85>(), '_', 35}, {std::make_unique<CDllFuncR85>(), '^', 2140},
      {std::make_unique<CDllFuncR85>(), 'V', -1}, {std::make_unique<CDllFunc41>(), '_', 44},
      {std::make_unique<CDllFunc41>(), '^', -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.modelChar) + " " + std::to_string(c.single));
    printctl::PrinterInfoBlock23 block{};
    block.bytes[printctl::PrinterInfoBlock23::kModelCharOffset] = static_cast<uint8_t>(c.modelChar);
    EXPECT_EQ(c.engine->GetPrinterIDFromInfo(&block), c.single);
  }
  EXPECT_EQ(CDllFunc23().GetPrinterIDFromInfo(nullptr), -1);
}

// SetPrinterModel fills the model fields from the id. For an id of no member they stay zero on the
// fresh engine, yet the device ID still carries that engine's model text. Every engine gives a
// non-zero vendor id.
TEST(SecondEngineModels, EachIdSetsItsModelAndTheTextTheDeviceMustName) {
  const struct {
    std::unique_ptr<CDllFunc23> engine;
    int16_t printerID;
    uint32_t modelCode, deck, subModel, options;
    const char* modelText;
  } cases[] = {
      {std::make_unique<CDllFunc23>(), 31, 95, 1, 1, 0, "MDL:QX85D23D264D;"},
      {std::make_unique<CDllFunc23>(), 32, 351, 0, 1, 0, "MDL:QX85D23D264D;"},
      {std::make_unique<CDllFunc23>(), 33, 351, 2, 1, 0, "MDL:QX85D23D264D;"},
      {std::make_unique<CDllFunc23>(), 34, 351, 1, 1, 0, "MDL:QX85D23D264D;"},
      // An id of no member sets only the device-ID block.
      {std::make_unique<CDllFunc23>(), 2101, 0, 0, 0, 0, "MDL:QX85D23D264D;"},
      {std::make_unique<CDllFuncR85>(), 36, 351, 0, 1, 1, "MDL:VU85D23D264D;"},
      {std::make_unique<CDllFuncR85>(), 2142, 350, 2, 0, 1, "MDL:VU85D23D264D;"},
      {std::make_unique<CDllFunc41>(), 44, 95, 1, 1, 1, "MDL:QXD41D;"},
      {std::make_unique<CDllFunc41>(), 2300, 0, 0, 0, 0, "MDL:QXD41D;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printerID);
    c.engine->SetPrinterModel(c.printerID);
    EXPECT_EQ(c.engine->modelCode, c.modelCode);
    EXPECT_EQ(c.engine->deck, c.deck);
    EXPECT_EQ(c.engine->subModel, c.subModel);
    EXPECT_EQ(c.engine->options, c.options);
    EXPECT_STREQ(c.engine->GetDeviceID().modelText, c.modelText);
    EXPECT_NE(c.engine->GetDeviceID().vendorId, 0);
  }
}

TEST(SecondEngineModels, OnlyTheThreeTwoDeckUnitsAreListedThreeTimes) {
  // A two-deck unit listed at slot 5 expands to records at slots 5, 37 and 69, 32 apart, with ids
  // id, id + 2 and id + 1. The first keeps 0x07 from 0xFF07 as its media type; the third gets
  // 0xFFFF.
  for (const int16_t id : {32, 36, 2141}) {
    SCOPED_TRACE(id);
    QXDIDinfo out[3] = {};
    const QXDIDinfo unit{5, id, {}, 0xFF07};
    ASSERT_TRUE(printctl::ExpandDualDeckIDInfo(unit, out));
    EXPECT_EQ(out[0].usbNo, 5);
    EXPECT_EQ(out[0].printerID, id);
    EXPECT_EQ(out[0].mediaType, 0x07);
    EXPECT_EQ(out[1].usbNo, 37);
    EXPECT_EQ(out[1].printerID, id + 2);
    EXPECT_EQ(out[2].usbNo, 69);
    EXPECT_EQ(out[2].printerID, id + 1);
    EXPECT_EQ(out[2].mediaType, 0xFFFF);
  }
  // Single printers and ids with no engine here are neither two-deck ids nor expanded.
  for (const int16_t id : {2101, 2121, 2131, 31, 33, 35, 44}) {
    SCOPED_TRACE(id);
    QXDIDinfo out[3] = {};
    EXPECT_FALSE(printctl::IsDualDeckPrinterID(id));
    EXPECT_FALSE(printctl::ExpandDualDeckIDInfo(QXDIDinfo{5, id, {}, 0}, out));
  }
}

// Records of version 103 or later map overcoat mode 258 to matte type 1 and 259 to 2. Any other
// mode, an older record or a null pointer gives 0, the same for all three engines.
TEST(SecondEngineModels, TheMatteTypeComesFromTheOvercoatModeOfARecentRecord) {
  const struct {
    uint32_t ver;
    int16_t overcoatMode;
    int32_t matteType;
  } cases[] = {{103, 258, 1}, {103, 259, 2}, {104, 259, 2}, {103, -1, 0},
               {103, 257, 0}, {103, 260, 0}, {102, 258, 0}, {100, 259, 0}};
  // Each engine is held through a CDllFunc23 pointer, so GetMatteType is reached through the base
  // class.
  for (const auto& engine : {std::unique_ptr<CDllFunc23>(new CDllFunc23()),
                             std::unique_ptr<CDllFunc23>(new CDllFuncR85()),
                             std::unique_ptr<CDllFunc23>(new CDllFunc41())}) {
    for (const auto& c : cases) {
      QXAImageEffectParams effect{};
      effect.ver = c.ver;
      effect.overcoatMode = c.overcoatMode;
      EXPECT_EQ(engine->GetMatteType(&effect), c.matteType) << c.ver << " " << c.overcoatMode;
    }
    EXPECT_EQ(engine->GetMatteType(nullptr), 0);
  }
}

enum class SheetEngine { k23, kR85, k41 };

// Builds the engine a sheet case names; k23 and any other value give the 23 engine.
std::unique_ptr<CDllFunc23> SheetEngineOf(SheetEngine kind) {
  switch (kind) {
    case SheetEngine::kR85:
      return std::make_unique<CDllFuncR85>();
    case SheetEngine::k41:
      return std::make_unique<CDllFunc41>();
    default:
      return std::make_unique<CDllFunc23>();
  }
}

// Each case gives the job's size, flags and cut, whether the engine composes two images, the
// packed size it asks the printer about, and the layout it returns. For example, a KGx2 job of the
// 23 image is asked about as 1864 x 2422 and laid on sheet 1 at row 1266.
TEST(SecondEngineSheets, EachEngineComposesItsOwnSizesAndAsksThePrinterAboutTheSheet) {
  constexpr uint32_t kPart = 0x20;
  const struct {
    SheetEngine engine;
    int16_t width, height;
    uint32_t flags1;
    int16_t multiCut;
    bool twoImages;
    int16_t checkedWidth, checkedHeight;
    int32_t sheetSizeIndex, secondImageOffset;
  } cases[] = {
      {SheetEngine::k23, 1864, 1228, kPart, 65, true, 1864, 2422, 1, 1266},
      {SheetEngine::k23, 1864, 1346, kPart, 65, true, 1864, 1346, 1, 1384},
      {SheetEngine::k23, 1864, 1218, kPart, 65, false, 1864, 1218, 1, 1266},
      {SheetEngine::k23, 1864, 1228, 0, 65, false, 1864, 1228, 1, 1266},
      {SheetEngine::k23, 1864, 1228, kPart, 1, false, 1864, 1228, 1, 1266},
      // The sheet of two images, as the image stage hands it on, is asked about as the header size.
      {SheetEngine::k23, 1864, 2730, kPart, 1, false, 1864, 2422, 1, 1266},
      {SheetEngine::k23, 1864, 2730, kPart, 2, false, 1864, 2730, 1, 1266},
      {SheetEngine::k23, 1864, 2730, 0, 1, false, 1864, 2730, 1, 1266},
      {SheetEngine::kR85, 1864, 1218, kPart, 65, true, 1864, 2454, 7, 1236},
      {SheetEngine::kR85, 1568, 1076, kPart, 65, true, 1568, 2190, 5, 1114},
      {SheetEngine::kR85, 1568, 1076, kPart, 1, false, 1568, 1076, 7, 1236},
      {SheetEngine::kR85, 1864, 1228, kPart, 65, false, 1864, 1228, 7, 1236},
      {SheetEngine::kR85, 1864, 2730, kPart, 1, false, 1864, 2730, 7, 1236},
      {SheetEngine::k41, 1864, 1228, kPart, 65, true, 1864, 2422, 1, 1266},
      {SheetEngine::k41, 1864, 1346, kPart, 65, false, 1864, 1346, 1, 1266},
      {SheetEngine::k41, 1864, 1218, kPart, 65, false, 1864, 1218, 1, 1266},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.engine)) + ": " + std::to_string(c.width) + " x " +
                 std::to_string(c.height) + " flags " + std::to_string(c.flags1) + " cut " +
                 std::to_string(c.multiCut));
    const auto engine = SheetEngineOf(c.engine);
    QXAPrinterParams params{};
    params.ver = 103;
    params.printPixel[0] = c.width;
    params.printPixel[1] = c.height;
    params.flags1 = c.flags1;
    params.multiCut = c.multiCut;
    EXPECT_EQ(engine->GetLayoutInfo(&params), c.twoImages);
    // Filled beforehand so the test shows that GetPrintSize writes the slot and returns the same
    // pointer.
    uint32_t size = 0xDEADBEEF;
    EXPECT_EQ(engine->GetPrintSize(&size, &params), &size);
    // Width comes from the low 16 bits and height from the high 16, as the engines pack them.
    EXPECT_EQ(size & 0xFFFF, static_cast<uint32_t>(c.checkedWidth));
    EXPECT_EQ(size >> 16, static_cast<uint32_t>(c.checkedHeight));
    const printctl::KGx2Layout layout = engine->GetKGx2Layout(&params);
    EXPECT_EQ(layout.sheetSizeIndex, c.sheetSizeIndex);
    EXPECT_EQ(layout.secondImageOffset, c.secondImageOffset);
    // Both images fit on the sheet, one above the other.
    if (c.twoImages) {
      // The lower image begins after the upper one ends and itself ends within the sheet: 1266 >=
      // 1228, and 1266 + 1228 = 2494 <= 2730 for the 23 image.
      EXPECT_GE(layout.secondImageOffset, c.height);
      EXPECT_LE(layout.secondImageOffset + c.height, printctl::kKGx2Sizes[layout.sheetSizeIndex][1]);
      // The image is as wide as its sheet.
      EXPECT_EQ(c.width, printctl::kKGx2Sizes[layout.sheetSizeIndex][0]);
    }
  }
  // With null params no engine reports two images, each writes 0, and a null out comes back null.
  for (const SheetEngine kind : {SheetEngine::k23, SheetEngine::kR85, SheetEngine::k41}) {
    const auto engine = SheetEngineOf(kind);
    uint32_t size = 0xDEADBEEF;
    EXPECT_FALSE(engine->GetLayoutInfo(nullptr));
    engine->GetPrintSize(&size, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(engine->GetPrintSize(nullptr, nullptr), nullptr);
  }
}

// The engines' device operations against a printer of the family.
class SecondEngineDeviceTest : public Engine23Test {
 protected:
  // A unit of `printerId` whose device ID is `deviceId` (the line's when empty): its device slot.
  int32_t AddUnitNaming(int printerId, const std::string& deviceId,
                        const std::function<void(sim::Printer23Config&)>& change = {}) {
    // ForPrinterId gives no config for an id the simulator has no printer for; the test then fails
    // and -1 is returned.
    auto config = sim::Printer23Config::ForPrinterId(printerId);
    EXPECT_TRUE(config.has_value()) << printerId;
    if (!config) return -1;
    if (change) change(*config);
    // A fresh family on each call, so one case's config and records do not carry into the next
    // unit.
    family = std::make_shared<sim::Family23>();
    family->Configure(*config);
    sim::FunctionSpec spec = sim::MakeFunctionSpec23(family);
    // An empty deviceId keeps the spec's own, which is the line's.
    if (!deviceId.empty()) spec.deviceId = deviceId;
    if (simulator().AddDevice({kSerial, {spec}}) == nullptr) return -1;
    device = Function(kSerial);
    if (!device) return -1;
    // Registering the device's path and hardware id, as a search would, gives the slot that the
    // records name.
    return printctl::RegisterDevicePath(device->devicePath().c_str(), device->hardwareId().c_str());
  }

  // Counts every bulk-out transfer the unit has received, so zero means no command reached it.
  size_t BulkTransfers() const { return device->bulkOutTransfers().size(); }
};

// Every device slot of an engine, called with the record and zeroed outputs.
std::vector<std::pair<const char*, std::function<int32_t(CDllFunc&, const QXDIDinfo*)>>> DeviceSlots() {
  // Static so the captureless lambdas can use them; their contents are never checked.
  static uint8_t out[1024];
  static int32_t value;
  return {
      {"CheckPrinter", [](CDllFunc& e, const QXDIDinfo* id) { QXDStatusInfo s{}; return e.Func_QXU4CheckPrinter(&s, id); }},
      {"WarningPaperRest", [](CDllFunc& e, const QXDIDinfo* id) { QX4PaperRest r{}; return e.Func_QXU4WarningPaperRest(&r, id); }},
      {"CheckPaperRemain", [](CDllFunc& e, const QXDIDinfo* id) { QX4PaperRemain r{}; return e.Func_QXU4CheckPaperRemain(&r, id); }},
      {"GetTotalPrintCount", [](CDllFunc& e, const QXDIDinfo* id) { return e.Func_QXU4GetTotalPrintCount(&value, id); }},
      {"GetFWInfo", [](CDllFunc& e, const QXDIDinfo* id) { QX4FWInfo f{}; return e.Func_QXU4GetFWInfo(&f, id); }},
      {"GetMediaType", [](CDllFunc& e, const QXDIDinfo* id) { QX4MediaInfo m{}; return e.Func_QXU4GetMediaType(&m, id); }},
      {"GetErrorHistory", [](CDllFunc& e, const QXDIDinfo* id) { return e.Func_QXU4GetErrorHistory(out, id); }},
      {"ChangeInitialSetting", [](CDllFunc& e, const QXDIDinfo* id) { return e.Func_QXU4ChangeInitialSetting(0x80, 0, &value, id); }},
  };
}

TEST_F(SecondEngineDeviceTest, APrinterThatDoesNotNameTheModelIsRefusedBeforeAnyCommand) {
  // The R85 line's device ID on a printer of the 23 line: the USB ids and the block are the 23's.
  const int32_t slot = AddUnitNaming(31, "MFG:QX;MDL:VU85D23D264D;CLS:PRINTER;");
  ASSERT_GE(slot, 0);
  const QXDIDinfo record = Record(slot, 31);
  // Each slot is called on a fresh engine and each refuses; the count after the loop shows that
  // none of them sent a command.
  for (const auto& [name, call] : DeviceSlots()) {
    SCOPED_TRACE(name);
    auto engine = CreateDllFuncObj(31);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(call(*engine, &record), Error_FuncParamError);
  }
  EXPECT_EQ(BulkTransfers(), 0u);
  // The R85 line's own operations, asked of the R85 engine for a printer that names the 23 line.
  device.reset();
  simulator().RemoveDevice(kSerial);
  const int32_t r85 = AddUnitNaming(35, "MFG:QX;MDL:QX85D23D264D;CLS:PRINTER;");
  ASSERT_GE(r85, 0);
  const QXDIDinfo r85Record = Record(r85, 35);
  auto engine = CreateDllFuncObj(35);
  ASSERT_NE(engine, nullptr);
  int16_t states[2] = {};
  // The R85 engine's ink-skip and pre-heat calls check the device ID too: they are refused,
  // nothing is sent, and the family records no ink skip.
  EXPECT_EQ(engine->Func_QXU4CheckInkSkip(states, &r85Record), Error_FuncParamError);
  EXPECT_EQ(engine->Func_QXU4InkSkip(&r85Record), Error_FuncParamError);
  EXPECT_EQ(engine->Func_QXU4PreHeat(&r85Record), Error_FuncParamError);
  EXPECT_EQ(BulkTransfers(), 0u);
  EXPECT_EQ(family->record().inkSkips.size(), 0u);
}

TEST_F(SecondEngineDeviceTest, APrinterThatNamesTheModelIsAnswered) {
  // Deck 1's two counters differ, so the count read below shows which one the slot returns.
  const int32_t slot = AddUnitNaming(31, "", [](sim::Printer23Config& c) {
    c.deck(1).totalPrintCount = 1111;
    c.deck(1).totalPrintCount2 = 2222;
    c.deck(1).paperRemain = 77;
  });
  ASSERT_GE(slot, 0);
  const QXDIDinfo record = Record(slot, 31);
  auto engine = CreateDllFuncObj(31);
  ASSERT_NE(engine, nullptr);
  CaptureLog();
  QXDStatusInfo status{};
  EXPECT_EQ(engine->Func_QXU4CheckPrinter(&status, &record), Error_NoError);
  // The counter of kind 0, where the full build's slot of this name gives the other one.
  int32_t count = 0;
  EXPECT_EQ(engine->Func_QXU4GetTotalPrintCount(&count, &record), Error_NoError);
  // 2222 is deck 1's totalPrintCount2, not its totalPrintCount of 1111.
  EXPECT_EQ(count, 2222);
  QX4PaperRemain remain{};
  EXPECT_EQ(engine->Func_QXU4CheckPaperRemain(&remain, &record), Error_NoError);
  EXPECT_EQ(remain.restSheet, 77);
  // The family keeps no such parameters.
  QX4PrinterParams2 params2{};
  EXPECT_EQ(engine->Func_QXU4SetPrintParameter2(&params2, &record), Error_NoError);
  // The 23 line has no ink skip or pre-heat.
  EXPECT_EQ(engine->Func_QXU4InkSkip(&record), Error_NotSupported);
  EXPECT_EQ(engine->Func_QXU4PreHeat(&record), Error_NotSupported);
  // A printer naming its own model leaves no CheckDeviceID NG line in the log.
  EXPECT_EQ(LogText().find("CheckDeviceID NG"), std::string::npos);
}

TEST_F(SecondEngineDeviceTest, ACheckOfAPrinterOfAnotherModelSaysSoInTheLog) {
  const int32_t slot = AddUnitNaming(31, "MDL:QXD41D;");
  ASSERT_GE(slot, 0);
  CaptureLog();
  const QXDIDinfo record = Record(slot, 31);
  QXDStatusInfo status{};
  EXPECT_EQ(CreateDllFuncObj(31)->Func_QXU4CheckPrinter(&status, &record), Error_FuncParamError);
  // The log line names the export and the engine class and ends in CR LF.
  EXPECT_NE(LogText().find("QXU4CheckPrinter(CDllFunc23) Error : CheckDeviceID NG\r\n"), std::string::npos);
}

TEST_F(SecondEngineDeviceTest, InitialSettingsAreWrittenOnlyWhenTheyDiffer) {
  // Each case sets the printer's two settings and asks for setting1 and setting2. written says
  // whether a write happened, and commands counts the setting commands sent.
  const struct {
    const char* name;
    uint8_t iSerial, initialP;  // the printer's
    int32_t setting1, setting2;
    int32_t written;
    size_t commands;
  } cases[] = {
      {"both as they are", 0x00, 0x80, 0, 0x80, 0, 0},
      {"the serial setting differs", 0x00, 0x80, 0x80, 0x80, 1, 2},
      {"setting P differs", 0x80, 0x80, 0x80, 0, 1, 2},
      {"both differ", 0x80, 0x00, 0, 0x80, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t slot = AddUnitNaming(31, "", [&](sim::Printer23Config& p) {
      p.iSerial = c.iSerial;
      p.initialSettingP = c.initialP;
    });
    ASSERT_GE(slot, 0);
    const QXDIDinfo record = Record(slot, 31);
    const size_t before = BulkTransfers();
    int32_t written = -1;
    EXPECT_EQ(CreateDllFuncObj(31)->Func_QXU4ChangeInitialSetting(c.setting1, c.setting2, &written, &record),
              Error_NoError);
    EXPECT_EQ(written, c.written);
    size_t settings = 0;
    const auto& transfers = device->bulkOutTransfers();
    for (size_t i = before; i < transfers.size(); ++i) {
      // A setting command is a 4-byte transfer that starts 0x1B 0x53; only transfers sent after
      // this case's call are counted.
      settings += transfers[i].size() == 4 && transfers[i][0] == 0x1B && transfers[i][1] == 0x53;
    }
    // Two such commands are sent whenever either setting differs, even when only one does, and
    // none when both match. The printer ends with the requested values either way.
    EXPECT_EQ(settings, c.commands);
    EXPECT_EQ(family->config().iSerial, c.setting1);
    EXPECT_EQ(family->config().initialSettingP, c.setting2);
    // Each case ends by removing its unit, so the next case's unit is added fresh under kSerial.
    device.reset();
    simulator().RemoveDevice(kSerial);
  }
}

TEST_F(SecondEngineDeviceTest, ASettingOtherThanOnOrOffIsRefusedBeforeThePrinterIsAsked) {
  const int32_t slot = AddUnitNaming(31, "");
  ASSERT_GE(slot, 0);
  const QXDIDinfo record = Record(slot, 31);
  // Each pair holds a value other than 0 and 0x80 on one side, such as 1, -1, 127, 256 or 0x81.
  const int32_t pairs[][2] = {{1, 0}, {0, 1}, {-1, 0x80}, {0x80, 127}, {256, 0}, {0x80, 0x81}};
  for (const auto& p : pairs) {
    int32_t written = -1;
    EXPECT_EQ(CreateDllFuncObj(31)->Func_QXU4ChangeInitialSetting(p[0], p[1], &written, &record),
              Error_FuncParamError)
        << p[0] << " " << p[1];
  }
  // No pair sent a single transfer.
  EXPECT_EQ(BulkTransfers(), 0u);
}

// A listed record whose device slot lies outside 0..31 names no printer: 201, before any device or
// list is touched, where a negative slot once reached the port (104) or passed silently.
TEST_F(SecondEngineDeviceTest, ARecordWhoseDeviceSlotIsOutsideTheTableIsRefused) {
  const struct {
    int16_t usbNo;
    int16_t printerID;
  } records[] = {
      {10, 34},  // deck 1 of a unit, listed 32 above its device: slot -22
      {40, 33},  // deck 2, listed 64 above: slot -24
      {32, 31},  // a single printer at 32
      {-1, 31},
      {96, 32},
  };
  for (const auto& r : records) {
    SCOPED_TRACE(std::to_string(r.usbNo) + " " + std::to_string(r.printerID));
    // Slot 10 with deck id 34 and slot 40 with deck id 33 fall below 0 once the deck offset is
    // taken off. Slots 32 and 96 lie above 31, and -1 is negative.
    const QXDIDinfo record = Record(r.usbNo, r.printerID);
    int32_t written = -1;
    auto engine = CreateDllFuncObj(r.printerID);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->Func_QXU4ChangeInitialSetting(0, 0x80, &written, &record), Error_FuncParamError);
    // A refused call still writes 0 to written.
    EXPECT_EQ(written, 0);
    EXPECT_EQ(engine->Func_QXU3PrintOutorClear(1, &record), Error_FuncParamError);
    EXPECT_EQ(engine->Func_QXU3PrintOutorClear(0, &record), Error_FuncParamError);
  }
  // A null record is refused the same way.
  EXPECT_EQ(CreateDllFuncObj(31)->Func_QXU3PrintOutorClear(1, nullptr), Error_FuncParamError);
  // A record of a real slot asks the job list, whatever it answers.
  const QXDIDinfo listed = Record(3, 31);
  // Slot 3 passes the slot check, so the call returns Error_NoError here.
  EXPECT_EQ(CreateDllFuncObj(31)->Func_QXU3PrintOutorClear(1, &listed), Error_NoError);
}

}  // namespace
}  // namespace qx::testing
