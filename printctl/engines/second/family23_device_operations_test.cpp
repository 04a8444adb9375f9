// The device operations of the 23 family's engines, reached as the exports reach them: through the
// factory and the slots, against the simulator's printers of the family. Each printer is checked by the
// model its device-ID text names before it is asked; its initial settings are its decks'.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engines/dll_func_factory.h"
#include "engines/family23/dll_func23_test_fixture.h"
#include "link/print_job_info_list23.h"

namespace qx::testing {
namespace {

using printctl::CDllFunc;
using printctl::CreateDllFuncObj;

// The engines' device operations against a printer of the family.
class Family23DeviceOperationsTest : public Engine23Test {
 protected:
  // A unit of `printerId` whose device ID is `deviceId` (the line's when empty): its device slot.
  int32_t AddUnitNaming(int printerId, const std::string& deviceId,
                        const std::function<void(sim::Printer23Config&)>& change = {}) {
    auto config = sim::Printer23Config::ForPrinterId(printerId);
    EXPECT_TRUE(config.has_value()) << printerId;
    if (!config) return -1;
    if (change) change(*config);
    family = std::make_shared<sim::Family23>();
    family->Configure(*config);
    sim::FunctionSpec spec = sim::MakeFunctionSpec23(family);
    if (!deviceId.empty()) spec.deviceId = deviceId;
    if (simulator().AddDevice({kSerial, {spec}}) == nullptr) return -1;
    device = Function(kSerial);
    if (!device) return -1;
    return printctl::RegisterDevicePath(device->devicePath().c_str(), device->hardwareId().c_str());
  }

  size_t BulkTransfers() const { return device->bulkOutTransfers().size(); }
};

// Every device slot of an engine, called with the record and zeroed outputs.
std::vector<std::pair<const char*, std::function<int32_t(CDllFunc&, const QXDIDinfo*)>>> DeviceSlots() {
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

TEST_F(Family23DeviceOperationsTest, APrinterThatDoesNotNameTheModelIsRefusedBeforeAnyCommand) {
  // The R85 line's device ID on a printer of the 23 line: the USB ids and the block are the 23's.
  const int32_t slot = AddUnitNaming(31, "MFG:QX;MDL:VU85D23D264D;CLS:PRINTER;");
  ASSERT_GE(slot, 0);
  const QXDIDinfo record = Record(slot, 31);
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
  EXPECT_EQ(engine->Func_QXU4CheckInkSkip(states, &r85Record), Error_FuncParamError);
  EXPECT_EQ(engine->Func_QXU4InkSkip(&r85Record), Error_FuncParamError);
  EXPECT_EQ(engine->Func_QXU4PreHeat(&r85Record), Error_FuncParamError);
  EXPECT_EQ(BulkTransfers(), 0u);
  EXPECT_EQ(family->record().inkSkips.size(), 0u);
}

TEST_F(Family23DeviceOperationsTest, APrinterThatNamesTheModelIsAnswered) {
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
  EXPECT_EQ(LogText().find("CheckDeviceID NG"), std::string::npos);
}

TEST_F(Family23DeviceOperationsTest, ACheckOfAPrinterOfAnotherModelSaysSoInTheLog) {
  const int32_t slot = AddUnitNaming(31, "MDL:QXD41D;");
  ASSERT_GE(slot, 0);
  CaptureLog();
  const QXDIDinfo record = Record(slot, 31);
  QXDStatusInfo status{};
  EXPECT_EQ(CreateDllFuncObj(31)->Func_QXU4CheckPrinter(&status, &record), Error_FuncParamError);
  EXPECT_NE(LogText().find("QXU4CheckPrinter(CDllFunc23) Error : CheckDeviceID NG\r\n"), std::string::npos);
}

TEST_F(Family23DeviceOperationsTest, InitialSettingsAreWrittenOnlyWhenTheyDiffer) {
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
      settings += transfers[i].size() == 4 && transfers[i][0] == 0x1B && transfers[i][1] == 0x53;
    }
    EXPECT_EQ(settings, c.commands);
    EXPECT_EQ(family->config().iSerial, c.setting1);
    EXPECT_EQ(family->config().initialSettingP, c.setting2);
    device.reset();
    simulator().RemoveDevice(kSerial);
  }
}

TEST_F(Family23DeviceOperationsTest, ASettingOtherThanOnOrOffIsRefusedBeforeThePrinterIsAsked) {
  const int32_t slot = AddUnitNaming(31, "");
  ASSERT_GE(slot, 0);
  const QXDIDinfo record = Record(slot, 31);
  const int32_t pairs[][2] = {{1, 0}, {0, 1}, {-1, 0x80}, {0x80, 127}, {256, 0}, {0x80, 0x81}};
  for (const auto& p : pairs) {
    int32_t written = -1;
    EXPECT_EQ(CreateDllFuncObj(31)->Func_QXU4ChangeInitialSetting(p[0], p[1], &written, &record),
              Error_FuncParamError)
        << p[0] << " " << p[1];
  }
  EXPECT_EQ(BulkTransfers(), 0u);
}

// A listed record whose device slot lies outside 0..31 names no printer: 201, before any device or
// list is touched, where a negative slot once reached the port (104) or passed silently.
TEST_F(Family23DeviceOperationsTest, ARecordWhoseDeviceSlotIsOutsideTheTableIsRefused) {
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
    const QXDIDinfo record = Record(r.usbNo, r.printerID);
    int32_t written = -1;
    auto engine = CreateDllFuncObj(r.printerID);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->Func_QXU4ChangeInitialSetting(0, 0x80, &written, &record), Error_FuncParamError);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(engine->Func_QXU3PrintOutorClear(1, &record), Error_FuncParamError);
    EXPECT_EQ(engine->Func_QXU3PrintOutorClear(0, &record), Error_FuncParamError);
  }
  EXPECT_EQ(CreateDllFuncObj(31)->Func_QXU3PrintOutorClear(1, nullptr), Error_FuncParamError);
  // A record of a real slot asks the job list, whatever it answers.
  const QXDIDinfo listed = Record(3, 31);
  EXPECT_EQ(CreateDllFuncObj(31)->Func_QXU3PrintOutorClear(1, &listed), Error_NoError);
}

}  // namespace
}  // namespace qx::testing
