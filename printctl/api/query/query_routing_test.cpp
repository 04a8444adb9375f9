// Which way each query and setting export goes for each kind of printer it may meet: to the model
// engine of the printer's series, through the 4-series controller, or nowhere (1018). A printer of
// each kind stands on the simulator with values only its own path can hand back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/query/query_exports_test_fixture.h"
#include "api/query/query_probes_test_support.h"
#include "link/device_path_table.h"

namespace qx::testing {
namespace {

using namespace query_probes;

// Nothing is handed out, so its rows check the result only.
RouteOutcome PrintJobCancel(const QXDIDinfo& id) { return {QXU4PrintJobCancel(&id), kAny}; }
RouteOutcome GetTotalPrintCount2(const QXDIDinfo& id) {
  // Starts at -1 so a count the call leaves untouched shows up.
  int32_t count = -1;
  const int32_t result = QXU4GetTotalPrintCount2(&count, &id);
  return {result, count};
}
RouteOutcome SetPrinterNumber(const QXDIDinfo& id) {
  QX4PrinterNumber number;
  // Copies sizeof number.number bytes of the digit string with no terminator. A later get on the
  // same printer reads this number, which is why the table's get rows come before its set rows.
  std::memcpy(number.number, "0000000815", sizeof number.number);
  return {QXU4SetPrinterNumber(&number, &id), kAny};
}
RouteOutcome GetPrinterNumber(const QXDIDinfo& id) {
  QX4PrinterNumber number;
  // The field is filled with 'x' first, so a field the call leaves untouched gives -1 from Digits
  // instead of an old number.
  std::memset(number.number, 'x', sizeof number.number);
  const int32_t result = QXU4GetPrinterNumber(&number, &id);
  // The 4-series state's "0000004711" comes back as 4711, which is kPrinterNumber4k.
  return {result, Digits(number.number, sizeof number.number)};
}
RouteOutcome SetContrastTable(const QXDIDinfo& id) {
  uint8_t tables[QX4_CONTRAST_TABLE_SIZE];
  // Bytes 0, 1, 2 and on, wrapping after 255, so the table sent is not all zero.
  for (size_t i = 0; i < sizeof tables; ++i) tables[i] = static_cast<uint8_t>(i);
  return {QXU4SetContrastTable(tables, &id), kAny};
}
RouteOutcome GetContrastTable(const QXDIDinfo& id) {
  uint8_t tables[QX4_CONTRAST_TABLE_SIZE] = {};
  return {QXU4GetContrastTable(tables, &id), kAny};
}
RouteOutcome CheckPrintEnd(const QXDIDinfo& id) {
  int32_t printEnd = -1;
  // printEnd starts at -1; the capable printer's row expects 1.
  const int32_t result = QXU4CheckPrintEnd(0, &printEnd, &id);
  return {result, printEnd};
}
RouteOutcome Get16FWInfo(const QXDIDinfo& id) {
  uint8_t text[QX16_FW_INFO_SIZE] = {};
  return {QXU16GetFWInfo(text, &id), kAny};
}
// The sleep setting, to 9 minutes.
RouteOutcome ChangeInitialSetting(const QXDIDinfo& id) {
  int32_t changed = -1;
  // changed starts at -1; the rows of the three 23-family printers expect 1.
  const int32_t result = QXU4ChangeInitialSetting(5, 9, &changed, &id);
  return {result, changed};
}
RouteOutcome CheckPaperRemain14(const QXDIDinfo& id) {
  // Neither field is checked; only the result is.
  QX14PaperRemain remain{-1, -1};
  return {QX14CheckPaperRemain(&remain, &id), kAny};
}
RouteOutcome GetErrorHistory14(const QXDIDinfo& id) {
  // Sized by the constant, on the heap.
  std::vector<uint8_t> history(QX14_ERROR_HISTORY_SIZE);
  return {QX14GetErrorHistory(history.data(), &id), kAny};
}
RouteOutcome GetFWInfo52(const QXDIDinfo& id) {
  QX52FWInfo info{};
  return {QXU52GetFWInfo(&info, &id), kAny};
}
RouteOutcome GetErrorHistory52(const QXDIDinfo& id) {
  std::vector<uint8_t> history(QX52_ERROR_HISTORY_SIZE);
  return {QX52GetErrorHistory(history.data(), &id), kAny};
}
RouteOutcome FixImageorPrintOut(const QXDIDinfo& id) { return {QX4FixImageorPrintOut(1, &id), kAny}; }

// The printers of the table.
enum class Kind {
  k23,            // printer id 2100: the 23 engine
  kR85,           // 2140, series 16
  k41,            // 2300, series 17
  kModel16,       // printer id 25 (series 18) at usbNo 40: its engine takes slots up to 31 only
  kModel2600,     // 50 (series 19) at usbNo 40: its engine's link refuses a slot past 31 (104)
  kModel52,       // 45 (series 20) at usbNo 40: as model 2600's (104)
  kCapable,       // 170, series 10: the 4-series capability
  kContrast,      // 14, series 5: one of the contrast-table series
  kNoCapability,  // 5, series 4: a 4-series model without the capability
  kSeries8,       // 19
  kSeries9,       // 141
  kSeries13,      // 181
};

// One printer of the table. The serial finds both its simulated device and its listed record, and
// the id goes into records made without a device.
struct PrinterOnSim {
  const char* serial;  // empty: a record with no device behind it
  int16_t printerID;
};

// Built once; lookups use at(), which throws for a Kind left out of this map.
const std::map<Kind, PrinterOnSim>& Printers() {
  static const std::map<Kind, PrinterOnSim> printers = {
      {Kind::k23, {"UA2100", 2100}},      {Kind::kR85, {"UR2140", 2140}},     {Kind::k41, {"UF2300", 2300}},
      {Kind::kModel16, {"", 25}},         {Kind::kModel2600, {"", 50}},       {Kind::kModel52, {"", 45}},
      {Kind::kCapable, {"K4K170", 170}},  {Kind::kContrast, {"K4K014", 14}},  {Kind::kNoCapability, {"K4K005", 5}},
      {Kind::kSeries8, {"K4K019", 19}},   {Kind::kSeries9, {"K4K141", 141}},  {Kind::kSeries13, {"K4K181", 181}},
  };
  return printers;
}

// What each path hands back.
constexpr uint16_t kSheets23 = 321, kSheetsR85 = 285, kSheets41 = 410, kSheets4k = 77;
// Each value is written into one simulated printer in SetUp and read back by the rows. The values
// differ, so a row can tell which path answered.
constexpr uint32_t kCount23 = 4242, kCountR85 = 3535, kCount41 = 5656, kCount4k = 654321;
constexpr uint32_t kCount2_23 = 8181, kCount2_R85 = 2727, kCount2_41 = 6161, kCount2_4k = 4321;
// The six-digit version texts: "230001" comes back through Digits as 230001.
constexpr int64_t kFirmware23 = 230001, kFirmwareR85 = 850001, kFirmware41 = 410001, kFirmware4k = 400017;
// The 23 printer's deck sets type 0x03 and size 0x05, and its row expects 0x0305. The 4-series
// state sets only the media type 0x84.
constexpr int64_t kMediaCode23 = 0x0305, kMediaCodeR85 = 0x0207, kMediaCode41 = 0x0409, kMediaCode4k = 0x84;
// Written as the count of the first history record. The R85 and 41 printers get no record, and
// their rows expect 0.
constexpr int32_t kHistoryCount23 = 56, kHistoryCount4k = 7;
// The number behind the digits "0000004711" that every 4-series printer holds.
constexpr int64_t kPrinterNumber4k = 4711;
constexpr int16_t kEngineUsbNoBeyondSlots = 40;  // a dual-deck logical slot: the controller path refuses it

// One expectation: the export's name for the trace, the probe that calls it, the printer, the
// result, and the answer or kAny.
struct Row {
  const char* exportName;
  Probe probe;
  Kind printer;
  int32_t result;
  int64_t answer;
};

constexpr int32_t kOk = Error_NoError;
constexpr int32_t kParam = Error_FuncParamError;
constexpr int32_t kNotSupported = Error_NotSupported;
// What a link to a slot past the 32 printer slots answers: busy.
constexpr int32_t kBeyondSlots = 104;

// The rows run in this order, in one test, against one simulator, so a row sees what earlier rows
// changed. The printer-number rows rely on that.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      // The status: every engine series, the 4-series capability.
      {"QXU4CheckPrinter", CheckPrinter, Kind::k23, kOk, 1},
      {"QXU4CheckPrinter", CheckPrinter, Kind::kR85, kOk, 0},
      {"QXU4CheckPrinter", CheckPrinter, Kind::k41, kOk, 0},
      {"QXU4CheckPrinter", CheckPrinter, Kind::kModel16, kParam, kAny},
      {"QXU4CheckPrinter", CheckPrinter, Kind::kModel2600, kBeyondSlots, kAny},
      {"QXU4CheckPrinter", CheckPrinter, Kind::kModel52, kBeyondSlots, kAny},
      {"QXU4CheckPrinter", CheckPrinter, Kind::kCapable, kOk, 0},
      {"QXU4CheckPrinter", CheckPrinter, Kind::kNoCapability, kNotSupported, kAny},
      // The mechanism switches: the 23 family's engines only.
      {"QXU4SetPrintParameter2", SetPrintParameter2, Kind::k23, kOk, kAny},
      {"QXU4SetPrintParameter2", SetPrintParameter2, Kind::kR85, kOk, kAny},
      {"QXU4SetPrintParameter2", SetPrintParameter2, Kind::k41, kOk, kAny},
      {"QXU4SetPrintParameter2", SetPrintParameter2, Kind::kModel16, kParam, kAny},
      {"QXU4SetPrintParameter2", SetPrintParameter2, Kind::kModel2600, kParam, kAny},
      {"QXU4SetPrintParameter2", SetPrintParameter2, Kind::kModel52, kParam, kAny},
      {"QXU4SetPrintParameter2", SetPrintParameter2, Kind::kCapable, kOk, kAny},
      {"QXU4SetPrintParameter2", SetPrintParameter2, Kind::kNoCapability, kNotSupported, kAny},
      // Cancel: the two newest engines, 4-series 7-10, 12, 13.
      {"QXU4PrintJobCancel", PrintJobCancel, Kind::k23, kNotSupported, kAny},
      {"QXU4PrintJobCancel", PrintJobCancel, Kind::kR85, kNotSupported, kAny},
      {"QXU4PrintJobCancel", PrintJobCancel, Kind::k41, kNotSupported, kAny},
      {"QXU4PrintJobCancel", PrintJobCancel, Kind::kModel16, kParam, kAny},
      {"QXU4PrintJobCancel", PrintJobCancel, Kind::kModel2600, kBeyondSlots, kAny},
      {"QXU4PrintJobCancel", PrintJobCancel, Kind::kModel52, kBeyondSlots, kAny},
      {"QXU4PrintJobCancel", PrintJobCancel, Kind::kCapable, kOk, kAny},
      {"QXU4PrintJobCancel", PrintJobCancel, Kind::kSeries13, kOk, kAny},
      {"QXU4PrintJobCancel", PrintJobCancel, Kind::kContrast, kNotSupported, kAny},
      {"QXU4PrintJobCancel", PrintJobCancel, Kind::kNoCapability, kNotSupported, kAny},
      // The paper-rest warning: the 23 family's engines, the capability but series 8.
      {"QXU4WarningPaperRest", WarningPaperRest, Kind::k23, kOk, kSheets23},
      {"QXU4WarningPaperRest", WarningPaperRest, Kind::kR85, kOk, kSheetsR85},
      {"QXU4WarningPaperRest", WarningPaperRest, Kind::k41, kOk, kSheets41},
      {"QXU4WarningPaperRest", WarningPaperRest, Kind::kModel16, kParam, kAny},
      {"QXU4WarningPaperRest", WarningPaperRest, Kind::kModel2600, kParam, kAny},
      {"QXU4WarningPaperRest", WarningPaperRest, Kind::kModel52, kParam, kAny},
      {"QXU4WarningPaperRest", WarningPaperRest, Kind::kCapable, kOk, kSheets4k},
      {"QXU4WarningPaperRest", WarningPaperRest, Kind::kSeries8, kNotSupported, kAny},
      {"QXU4WarningPaperRest", WarningPaperRest, Kind::kNoCapability, kNotSupported, kAny},
      // The paper remaining: every engine series, the capability but series 8.
      {"QXU4CheckPaperRemain", CheckPaperRemain, Kind::k23, kOk, kSheets23},
      {"QXU4CheckPaperRemain", CheckPaperRemain, Kind::kR85, kOk, kSheetsR85},
      {"QXU4CheckPaperRemain", CheckPaperRemain, Kind::k41, kOk, kSheets41},
      {"QXU4CheckPaperRemain", CheckPaperRemain, Kind::kModel16, kParam, kAny},
      {"QXU4CheckPaperRemain", CheckPaperRemain, Kind::kModel2600, kBeyondSlots, kAny},
      {"QXU4CheckPaperRemain", CheckPaperRemain, Kind::kModel52, kBeyondSlots, kAny},
      {"QXU4CheckPaperRemain", CheckPaperRemain, Kind::kCapable, kOk, kSheets4k},
      {"QXU4CheckPaperRemain", CheckPaperRemain, Kind::kSeries8, kNotSupported, kAny},
      {"QXU4CheckPaperRemain", CheckPaperRemain, Kind::kNoCapability, kNotSupported, kAny},
      // The counters.
      {"QXU4GetTotalPrintCount", GetTotalPrintCount, Kind::k23, kOk, kCount23},
      {"QXU4GetTotalPrintCount", GetTotalPrintCount, Kind::kR85, kOk, kCountR85},
      {"QXU4GetTotalPrintCount", GetTotalPrintCount, Kind::k41, kOk, kCount41},
      {"QXU4GetTotalPrintCount", GetTotalPrintCount, Kind::kModel16, kParam, kAny},
      {"QXU4GetTotalPrintCount", GetTotalPrintCount, Kind::kModel2600, kBeyondSlots, kAny},
      {"QXU4GetTotalPrintCount", GetTotalPrintCount, Kind::kModel52, kBeyondSlots, kAny},
      {"QXU4GetTotalPrintCount", GetTotalPrintCount, Kind::kCapable, kOk, kCount4k},
      {"QXU4GetTotalPrintCount", GetTotalPrintCount, Kind::kNoCapability, kNotSupported, kAny},
      {"QXU4GetTotalPrintCount2", GetTotalPrintCount2, Kind::k23, kOk, kCount2_23},
      {"QXU4GetTotalPrintCount2", GetTotalPrintCount2, Kind::kR85, kOk, kCount2_R85},
      {"QXU4GetTotalPrintCount2", GetTotalPrintCount2, Kind::k41, kOk, kCount2_41},
      {"QXU4GetTotalPrintCount2", GetTotalPrintCount2, Kind::kModel16, kParam, kAny},
      {"QXU4GetTotalPrintCount2", GetTotalPrintCount2, Kind::kModel2600, kBeyondSlots, kAny},
      {"QXU4GetTotalPrintCount2", GetTotalPrintCount2, Kind::kModel52, kBeyondSlots, kAny},
      {"QXU4GetTotalPrintCount2", GetTotalPrintCount2, Kind::kCapable, kOk, kCount2_4k},
      {"QXU4GetTotalPrintCount2", GetTotalPrintCount2, Kind::kNoCapability, kNotSupported, kAny},
      // The printer number: the 4-series capability only, usbNo 32 and above refused first (read
      // before the set row changes it).
      {"QXU4GetPrinterNumber", GetPrinterNumber, Kind::k23, kNotSupported, kAny},
      {"QXU4GetPrinterNumber", GetPrinterNumber, Kind::kR85, kNotSupported, kAny},
      {"QXU4GetPrinterNumber", GetPrinterNumber, Kind::kModel16, kParam, kAny},
      {"QXU4GetPrinterNumber", GetPrinterNumber, Kind::kModel52, kParam, kAny},
      {"QXU4GetPrinterNumber", GetPrinterNumber, Kind::kCapable, kOk, kPrinterNumber4k},
      {"QXU4GetPrinterNumber", GetPrinterNumber, Kind::kNoCapability, kNotSupported, kAny},
      {"QXU4GetPrinterNumber", GetPrinterNumber, Kind::k41, kNotSupported, kAny},
      {"QXU4GetPrinterNumber", GetPrinterNumber, Kind::kModel2600, kParam, kAny},
      {"QXU4SetPrinterNumber", SetPrinterNumber, Kind::k23, kNotSupported, kAny},
      {"QXU4SetPrinterNumber", SetPrinterNumber, Kind::kModel16, kParam, kAny},
      {"QXU4SetPrinterNumber", SetPrinterNumber, Kind::kModel2600, kParam, kAny},
      {"QXU4SetPrinterNumber", SetPrinterNumber, Kind::kModel52, kParam, kAny},
      {"QXU4SetPrinterNumber", SetPrinterNumber, Kind::kCapable, kOk, kAny},
      {"QXU4SetPrinterNumber", SetPrinterNumber, Kind::kNoCapability, kNotSupported, kAny},
      {"QXU4SetPrinterNumber", SetPrinterNumber, Kind::kR85, kNotSupported, kAny},
      {"QXU4SetPrinterNumber", SetPrinterNumber, Kind::k41, kNotSupported, kAny},
      // The contrast tables: series 5, 6 and 8 only.
      {"QXU4SetContrastTable", SetContrastTable, Kind::k23, kNotSupported, kAny},
      {"QXU4SetContrastTable", SetContrastTable, Kind::kModel2600, kParam, kAny},
      {"QXU4SetContrastTable", SetContrastTable, Kind::kContrast, kOk, kAny},
      {"QXU4SetContrastTable", SetContrastTable, Kind::kSeries8, kOk, kAny},
      {"QXU4SetContrastTable", SetContrastTable, Kind::kCapable, kNotSupported, kAny},
      {"QXU4SetContrastTable", SetContrastTable, Kind::kNoCapability, kNotSupported, kAny},
      {"QXU4SetContrastTable", SetContrastTable, Kind::kR85, kNotSupported, kAny},
      {"QXU4SetContrastTable", SetContrastTable, Kind::k41, kNotSupported, kAny},
      {"QXU4SetContrastTable", SetContrastTable, Kind::kModel16, kParam, kAny},
      {"QXU4SetContrastTable", SetContrastTable, Kind::kModel52, kParam, kAny},
      {"QXU4GetContrastTable", GetContrastTable, Kind::k41, kNotSupported, kAny},
      {"QXU4GetContrastTable", GetContrastTable, Kind::kModel52, kParam, kAny},
      {"QXU4GetContrastTable", GetContrastTable, Kind::kContrast, kOk, kAny},
      {"QXU4GetContrastTable", GetContrastTable, Kind::kCapable, kNotSupported, kAny},
      {"QXU4GetContrastTable", GetContrastTable, Kind::kNoCapability, kNotSupported, kAny},
      {"QXU4GetContrastTable", GetContrastTable, Kind::k23, kNotSupported, kAny},
      {"QXU4GetContrastTable", GetContrastTable, Kind::kR85, kNotSupported, kAny},
      {"QXU4GetContrastTable", GetContrastTable, Kind::kModel16, kParam, kAny},
      {"QXU4GetContrastTable", GetContrastTable, Kind::kModel2600, kParam, kAny},
      // The firmware: the 23 family's engines and model 2600's.
      {"QXU4GetFWInfo", GetFWInfo, Kind::k23, kOk, kFirmware23},
      {"QXU4GetFWInfo", GetFWInfo, Kind::kR85, kOk, kFirmwareR85},
      {"QXU4GetFWInfo", GetFWInfo, Kind::k41, kOk, kFirmware41},
      {"QXU4GetFWInfo", GetFWInfo, Kind::kModel16, kParam, kAny},
      {"QXU4GetFWInfo", GetFWInfo, Kind::kModel2600, kBeyondSlots, kAny},
      {"QXU4GetFWInfo", GetFWInfo, Kind::kModel52, kParam, kAny},
      {"QXU4GetFWInfo", GetFWInfo, Kind::kCapable, kOk, kFirmware4k},
      {"QXU4GetFWInfo", GetFWInfo, Kind::kNoCapability, kNotSupported, kAny},
      // The print end: the capability but series 8, 9 and 13.
      {"QXU4CheckPrintEnd", CheckPrintEnd, Kind::k23, kNotSupported, kAny},
      {"QXU4CheckPrintEnd", CheckPrintEnd, Kind::kModel2600, kParam, kAny},
      {"QXU4CheckPrintEnd", CheckPrintEnd, Kind::kCapable, kOk, 1},
      {"QXU4CheckPrintEnd", CheckPrintEnd, Kind::kSeries8, kNotSupported, kAny},
      {"QXU4CheckPrintEnd", CheckPrintEnd, Kind::kSeries9, kNotSupported, kAny},
      {"QXU4CheckPrintEnd", CheckPrintEnd, Kind::kSeries13, kNotSupported, kAny},
      {"QXU4CheckPrintEnd", CheckPrintEnd, Kind::kNoCapability, kNotSupported, kAny},
      {"QXU4CheckPrintEnd", CheckPrintEnd, Kind::kR85, kNotSupported, kAny},
      {"QXU4CheckPrintEnd", CheckPrintEnd, Kind::k41, kNotSupported, kAny},
      {"QXU4CheckPrintEnd", CheckPrintEnd, Kind::kModel16, kParam, kAny},
      {"QXU4CheckPrintEnd", CheckPrintEnd, Kind::kModel52, kParam, kAny},
      // The media: every engine series, the capability but series 8.
      {"QXU4GetMediaType", GetMediaType, Kind::k23, kOk, kMediaCode23},
      {"QXU4GetMediaType", GetMediaType, Kind::kR85, kOk, kMediaCodeR85},
      {"QXU4GetMediaType", GetMediaType, Kind::k41, kOk, kMediaCode41},
      {"QXU4GetMediaType", GetMediaType, Kind::kModel16, kParam, kAny},
      {"QXU4GetMediaType", GetMediaType, Kind::kModel2600, kBeyondSlots, kAny},
      {"QXU4GetMediaType", GetMediaType, Kind::kModel52, kBeyondSlots, kAny},
      {"QXU4GetMediaType", GetMediaType, Kind::kCapable, kOk, kMediaCode4k},
      {"QXU4GetMediaType", GetMediaType, Kind::kSeries8, kNotSupported, kAny},
      {"QXU4GetMediaType", GetMediaType, Kind::kNoCapability, kNotSupported, kAny},
      // The error history: the 23 family's engines, 4-series 10, 12 and 13.
      {"QXU4GetErrorHistory", GetErrorHistory, Kind::k23, kOk, kHistoryCount23},
      {"QXU4GetErrorHistory", GetErrorHistory, Kind::kR85, kOk, 0},
      {"QXU4GetErrorHistory", GetErrorHistory, Kind::k41, kOk, 0},
      {"QXU4GetErrorHistory", GetErrorHistory, Kind::kModel16, kParam, kAny},
      {"QXU4GetErrorHistory", GetErrorHistory, Kind::kModel2600, kParam, kAny},
      {"QXU4GetErrorHistory", GetErrorHistory, Kind::kModel52, kParam, kAny},
      {"QXU4GetErrorHistory", GetErrorHistory, Kind::kCapable, kOk, kHistoryCount4k},
      {"QXU4GetErrorHistory", GetErrorHistory, Kind::kContrast, kNotSupported, kAny},
      {"QXU4GetErrorHistory", GetErrorHistory, Kind::kNoCapability, kNotSupported, kAny},
      // The exports only the engines serve.
      {"QXU3PrintOutorClear", PrintOutorClear, Kind::k23, kOk, kAny},
      {"QXU3PrintOutorClear", PrintOutorClear, Kind::kR85, kOk, kAny},
      {"QXU3PrintOutorClear", PrintOutorClear, Kind::k41, kOk, kAny},
      {"QXU3PrintOutorClear", PrintOutorClear, Kind::kModel16, kParam, kAny},
      {"QXU3PrintOutorClear", PrintOutorClear, Kind::kModel2600, kNotSupported, kAny},
      {"QXU3PrintOutorClear", PrintOutorClear, Kind::kModel52, kBeyondSlots, kAny},
      {"QXU3PrintOutorClear", PrintOutorClear, Kind::kCapable, kNotSupported, kAny},
      {"QXU4CheckInkSkip", CheckInkSkip, Kind::k23, kNotSupported, kAny},
      {"QXU4CheckInkSkip", CheckInkSkip, Kind::kR85, kOk, 1},
      {"QXU4CheckInkSkip", CheckInkSkip, Kind::k41, kOk, 0},
      {"QXU4CheckInkSkip", CheckInkSkip, Kind::kModel52, kBeyondSlots, kAny},
      {"QXU4CheckInkSkip", CheckInkSkip, Kind::kCapable, kNotSupported, kAny},
      {"QXU4CheckInkSkip", CheckInkSkip, Kind::kModel16, kNotSupported, kAny},
      {"QXU4CheckInkSkip", CheckInkSkip, Kind::kModel2600, kNotSupported, kAny},
      {"QXU4InkSkip", InkSkip, Kind::k23, kNotSupported, kAny},
      {"QXU4InkSkip", InkSkip, Kind::kR85, kOk, kAny},
      {"QXU4InkSkip", InkSkip, Kind::k41, kOk, kAny},
      {"QXU4InkSkip", InkSkip, Kind::kModel52, kBeyondSlots, kAny},
      {"QXU4InkSkip", InkSkip, Kind::kCapable, kNotSupported, kAny},
      {"QXU4InkSkip", InkSkip, Kind::kModel16, kNotSupported, kAny},
      {"QXU4InkSkip", InkSkip, Kind::kModel2600, kNotSupported, kAny},
      {"QXU4PreHeat", PreHeat, Kind::k23, kNotSupported, kAny},
      {"QXU4PreHeat", PreHeat, Kind::kR85, kOk, kAny},
      {"QXU4PreHeat", PreHeat, Kind::k41, kOk, kAny},
      {"QXU4PreHeat", PreHeat, Kind::kModel52, kNotSupported, kAny},
      {"QXU4PreHeat", PreHeat, Kind::kCapable, kNotSupported, kAny},
      {"QXU4PreHeat", PreHeat, Kind::kModel16, kNotSupported, kAny},
      {"QXU4PreHeat", PreHeat, Kind::kModel2600, kNotSupported, kAny},
      {"QXU16GetFWInfo", Get16FWInfo, Kind::k23, kNotSupported, kAny},
      {"QXU16GetFWInfo", Get16FWInfo, Kind::kModel16, kParam, kAny},
      {"QXU16GetFWInfo", Get16FWInfo, Kind::kCapable, kNotSupported, kAny},
      {"QXU16GetFWInfo", Get16FWInfo, Kind::kR85, kNotSupported, kAny},
      {"QXU16GetFWInfo", Get16FWInfo, Kind::k41, kNotSupported, kAny},
      {"QXU16GetFWInfo", Get16FWInfo, Kind::kModel2600, kNotSupported, kAny},
      {"QXU16GetFWInfo", Get16FWInfo, Kind::kModel52, kNotSupported, kAny},
      {"QXU4ChangeInitialSetting", ChangeInitialSetting, Kind::k23, kOk, 1},
      {"QXU4ChangeInitialSetting", ChangeInitialSetting, Kind::kR85, kOk, 1},
      {"QXU4ChangeInitialSetting", ChangeInitialSetting, Kind::k41, kOk, 1},
      {"QXU4ChangeInitialSetting", ChangeInitialSetting, Kind::kModel16, kNotSupported, kAny},
      // Models 2600 and 52 need a printer of their series at the slot before their engine is asked.
      {"QXU4ChangeInitialSetting", ChangeInitialSetting, Kind::kModel2600, Error_DeviceNotFound, kAny},
      {"QXU4ChangeInitialSetting", ChangeInitialSetting, Kind::kModel52, Error_DeviceNotFound, kAny},
      {"QXU4ChangeInitialSetting", ChangeInitialSetting, Kind::kCapable, kNotSupported, kAny},
      {"QX14CheckPaperRemain", CheckPaperRemain14, Kind::k23, kNotSupported, kAny},
      {"QX14CheckPaperRemain", CheckPaperRemain14, Kind::kModel2600, kBeyondSlots, kAny},
      {"QX14CheckPaperRemain", CheckPaperRemain14, Kind::kCapable, kNotSupported, kAny},
      {"QX14CheckPaperRemain", CheckPaperRemain14, Kind::kR85, kNotSupported, kAny},
      {"QX14CheckPaperRemain", CheckPaperRemain14, Kind::k41, kNotSupported, kAny},
      {"QX14CheckPaperRemain", CheckPaperRemain14, Kind::kModel16, kNotSupported, kAny},
      {"QX14CheckPaperRemain", CheckPaperRemain14, Kind::kModel52, kNotSupported, kAny},
      {"QX14GetErrorHistory", GetErrorHistory14, Kind::kR85, kNotSupported, kAny},
      {"QX14GetErrorHistory", GetErrorHistory14, Kind::kModel2600, kBeyondSlots, kAny},
      {"QX14GetErrorHistory", GetErrorHistory14, Kind::kCapable, kNotSupported, kAny},
      {"QX14GetErrorHistory", GetErrorHistory14, Kind::k23, kNotSupported, kAny},
      {"QX14GetErrorHistory", GetErrorHistory14, Kind::k41, kNotSupported, kAny},
      {"QX14GetErrorHistory", GetErrorHistory14, Kind::kModel16, kNotSupported, kAny},
      {"QX14GetErrorHistory", GetErrorHistory14, Kind::kModel52, kNotSupported, kAny},
      {"QXU52GetFWInfo", GetFWInfo52, Kind::k41, kNotSupported, kAny},
      {"QXU52GetFWInfo", GetFWInfo52, Kind::kModel52, kBeyondSlots, kAny},
      {"QXU52GetFWInfo", GetFWInfo52, Kind::kCapable, kNotSupported, kAny},
      {"QXU52GetFWInfo", GetFWInfo52, Kind::k23, kNotSupported, kAny},
      {"QXU52GetFWInfo", GetFWInfo52, Kind::kR85, kNotSupported, kAny},
      {"QXU52GetFWInfo", GetFWInfo52, Kind::kModel16, kNotSupported, kAny},
      {"QXU52GetFWInfo", GetFWInfo52, Kind::kModel2600, kNotSupported, kAny},
      {"QX52GetErrorHistory", GetErrorHistory52, Kind::k23, kNotSupported, kAny},
      {"QX52GetErrorHistory", GetErrorHistory52, Kind::kModel52, kBeyondSlots, kAny},
      {"QX52GetErrorHistory", GetErrorHistory52, Kind::kCapable, kNotSupported, kAny},
      {"QX52GetErrorHistory", GetErrorHistory52, Kind::kR85, kNotSupported, kAny},
      {"QX52GetErrorHistory", GetErrorHistory52, Kind::k41, kNotSupported, kAny},
      {"QX52GetErrorHistory", GetErrorHistory52, Kind::kModel16, kNotSupported, kAny},
      {"QX52GetErrorHistory", GetErrorHistory52, Kind::kModel2600, kNotSupported, kAny},
      {"QX4FixImageorPrintOut", FixImageorPrintOut, Kind::k23, kNotSupported, kAny},
      {"QX4FixImageorPrintOut", FixImageorPrintOut, Kind::kModel2600, kBeyondSlots, kAny},
      {"QX4FixImageorPrintOut", FixImageorPrintOut, Kind::kModel52, kBeyondSlots, kAny},
      {"QX4FixImageorPrintOut", FixImageorPrintOut, Kind::kCapable, kNotSupported, kAny},
      {"QX4FixImageorPrintOut", FixImageorPrintOut, Kind::kR85, kNotSupported, kAny},
      {"QX4FixImageorPrintOut", FixImageorPrintOut, Kind::k41, kNotSupported, kAny},
      {"QX4FixImageorPrintOut", FixImageorPrintOut, Kind::kModel16, kNotSupported, kAny},
  };
  return rows;
}

// Puts every printer of Printers() on the simulator and keeps one record per kind in records_.
class QueryRoutingTest : public QueryExportsTest {
 protected:
  void SetUp() override {
    QueryExportsTest::SetUp();
    // Three 23-engine printers, each given its own values from the constants above.
    ASSERT_TRUE(Add23("UA2100", 2100, [](sim::Printer23Config& c) {
      sim::Deck23& deck = c.deck(1);
      // Status bytes for printing; the 23 printer's CheckPrinter row expects state 1.
      deck.status = {0x20, 0x00, 0, 0, 0, 0};  // printing
      deck.paperRemain = kSheets23;
      deck.totalPrintCount = kCount23;
      deck.totalPrintCount2 = kCount2_23;
      deck.mediaType = 0x03;
      deck.mediaSize = 0x05;
      c.versions[0].text = "230001";
      // A failed ASSERT here leaves only the lambda, but the test is still marked failed.
      ASSERT_TRUE(sim::PutHistoryRecord(&deck, 0, 0, 0x12, 0x34, kHistoryCount23));
    }));
    ASSERT_TRUE(Add23("UR2140", 2140, [](sim::Printer23Config& c) {
      sim::Deck23& deck = c.deck(1);
      deck.paperRemain = kSheetsR85;
      deck.totalPrintCount = kCountR85;
      deck.totalPrintCount2 = kCount2_R85;
      deck.mediaType = 0x02;
      deck.mediaSize = 0x07;
      // R85's CheckInkSkip row expects this 1; the 41 printer keeps 0.
      deck.inkSkipState = 1;
      c.versions[0].text = "850001";
    }));
    ASSERT_TRUE(Add23("UF2300", 2300, [](sim::Printer23Config& c) {
      sim::Deck23& deck = c.deck(1);
      deck.paperRemain = kSheets41;
      deck.totalPrintCount = kCount41;
      deck.totalPrintCount2 = kCount2_41;
      deck.mediaType = 0x04;
      deck.mediaSize = 0x09;
      c.versions[0].text = "410001";
    }));
    // A 4-series kind with the USB product id it is added under.
    struct FourK {
      Kind kind;
      uint16_t productId;
    };
    // Six 4-series printers that all get the same values, so their rows differ only by series and
    // capability.
    for (const FourK& p : {FourK{Kind::kCapable, 0x0170}, FourK{Kind::kContrast, 0x0014},
                           FourK{Kind::kNoCapability, 0x0005}, FourK{Kind::kSeries8, 0x0019},
                           FourK{Kind::kSeries9, 0x0141}, FourK{Kind::kSeries13, 0x0180}}) {
      const PrinterOnSim& printer = Printers().at(p.kind);
      auto family = Add4k(printer.serial, p.productId, printer.printerID);
      ASSERT_TRUE(family);
      family->Update([](sim::Printer4kState& s) {
        s.paperRemain = kSheets4k;
        s.totalPrintCount = kCount4k;
        s.totalPrintCount2 = kCount2_4k;
        s.firmware[0] = "400017";
        s.mediaType = static_cast<uint8_t>(kMediaCode4k);
        std::memcpy(s.printerNumber.data(), "0000004711", s.printerNumber.size());
        s.errorHistory = {{0x21, 0x43, kHistoryCount4k}};
      });
    }
    // One search; the listed records carry the usbNo the probes need.
    const Listing listing = Search();
    ASSERT_EQ(Error_NoError, listing.result);
    for (const auto& [kind, printer] : Printers()) {
      // A kind with an empty serial gets a record at usbNo 40 and no device, so the only outcome
      // is what its route does with that number.
      if (printer.serial[0] == '\0') {
        records_[kind] = Record(kEngineUsbNoBeyondSlots, printer.printerID);
        continue;
      }
      // Starts at usbNo -1 so the check below can tell whether the search listed this printer.
      QXDIDinfo record = Record(-1, printer.printerID);
      for (const QXDIDinfo& listed : listing.records) {
        if (SerialOf(listed) == printer.serial) {
          record = listed;
          break;
        }
      }
      if (record.usbNo < 0) {  // a model the search does not list: its slot as a search registers it
        const auto device = Function(printer.serial);
        ASSERT_TRUE(device);
        // RegisterDevicePath's return value becomes the record's slot.
        record.usbNo = static_cast<int16_t>(
            printctl::RegisterDevicePath(device->devicePath().c_str(), device->hardwareId().c_str()));
      }
      // Each record with a device must sit in slots 0 to 31 and keep the table's printer id.
      ASSERT_GE(record.usbNo, 0) << printer.serial;
      ASSERT_LT(record.usbNo, 32) << printer.serial;
      ASSERT_EQ(printer.printerID, record.printerID) << printer.serial;
      records_[kind] = record;
    }
  }

  // One record per Kind, filled in SetUp and read with at().
  std::map<Kind, QXDIDinfo> records_;
};

// For each row: clear the printer's device, call the probe with that kind's record, compare the
// result, and compare the answer unless the row has kAny.
TEST_F(QueryRoutingTest, EachExportTakesThePathOfThePrintersSeries) {
  for (const Row& row : Rows()) {
    const PrinterOnSim& printer = Printers().at(row.printer);
    SCOPED_TRACE(std::string(row.exportName) + " printer " + std::to_string(printer.printerID));
    // Deviceless kinds have nothing to clear and no traffic to check.
    std::shared_ptr<sim::DeviceFunction> device =
        printer.serial[0] == '\0' ? nullptr : Function(printer.serial);
    if (device) device->ClearRecord();
    const RouteOutcome outcome = row.probe(records_.at(row.printer));
    EXPECT_EQ(row.result, outcome.result);
    if (row.answer != kAny) {
      EXPECT_EQ(row.answer, outcome.answer);
    }
    // A refusal of the route or the record sends the printer nothing.
    if (device && row.result != kOk) {
      EXPECT_TRUE(device->bulkOutTransfers().empty());
    }
  }
}

// Every export that goes through the 4-series controller: a call with only the usbNo changed.
const std::vector<std::pair<const char*, Probe>>& ControllerExports() {
  // The probes of every export whose route lists controller series.
  static const std::vector<std::pair<const char*, Probe>> exports = {
      {"QXU4CheckPrinter", CheckPrinter},         {"QXU4SetPrintParameter2", SetPrintParameter2},
      {"QXU4PrintJobCancel", PrintJobCancel},     {"QXU4WarningPaperRest", WarningPaperRest},
      {"QXU4CheckPaperRemain", CheckPaperRemain}, {"QXU4GetTotalPrintCount", GetTotalPrintCount},
      {"QXU4GetTotalPrintCount2", GetTotalPrintCount2}, {"QXU4SetPrinterNumber", SetPrinterNumber},
      {"QXU4GetPrinterNumber", GetPrinterNumber}, {"QXU4SetContrastTable", SetContrastTable},
      {"QXU4GetContrastTable", GetContrastTable}, {"QXU4GetFWInfo", GetFWInfo},
      {"QXU4CheckPrintEnd", CheckPrintEnd},       {"QXU4GetMediaType", GetMediaType},
      {"QXU4GetErrorHistory", GetErrorHistory},
  };
  return exports;
}

// Each probe gets the capable and contrast printers' records with only the usbNo changed. The
// usbNo check comes before the series check, so every export answers Error_FuncParamError, even
// SetContrastTable on printer 170, whose series it would refuse otherwise. Neither device sees a
// transfer.
TEST_F(QueryRoutingTest, ANegativeOrTooLargeUsbNoIsRefusedOnTheControllerPath) {
  std::vector<std::shared_ptr<sim::DeviceFunction>> devices;
  for (const char* serial : {"K4K170", "K4K014"}) devices.push_back(Function(serial));
  for (const auto& [name, probe] : ControllerExports()) {
    // -1 and -32768 below the slot range, 32 the first slot past it, 40 the dual-deck logical
    // slot.
    for (const int16_t usbNo : {int16_t{-1}, int16_t{-32768}, int16_t{32}, int16_t{kEngineUsbNoBeyondSlots}}) {
      for (const Kind kind : {Kind::kCapable, Kind::kContrast}) {
        SCOPED_TRACE(std::string(name) + " usbNo " + std::to_string(usbNo));
        for (const auto& device : devices) device->ClearRecord();
        QXDIDinfo record = records_.at(kind);
        record.usbNo = usbNo;
        EXPECT_EQ(Error_FuncParamError, probe(record).result);
        for (const auto& device : devices) EXPECT_TRUE(device->bulkOutTransfers().empty());
      }
    }
  }
}

// Printer 25 is series 18, which is not in this export's engine set. At slots 0 and 31 the
// controller path refuses the series with Error_NotSupported and leaves count at -1. At slot 40
// the usbNo check fires first.
TEST_F(QueryRoutingTest, AModel16PrinterTakesTheControllerPathForTheSecondCountAndIsNotSupported) {
  for (const int16_t usbNo : {int16_t{0}, int16_t{31}}) {
    SCOPED_TRACE(usbNo);
    int32_t count = -1;
    const QXDIDinfo record = Record(usbNo, 25);
    EXPECT_EQ(Error_NotSupported, QXU4GetTotalPrintCount2(&count, &record));
    EXPECT_EQ(-1, count);
  }
  // Not the engine's refusal: its usbNo is checked as the controller path checks it.
  int32_t count = -1;
  const QXDIDinfo beyond = Record(kEngineUsbNoBeyondSlots, 25);
  EXPECT_EQ(Error_FuncParamError, QXU4GetTotalPrintCount2(&count, &beyond));
}

// The contrast routes have no engine series and serve only series 5, 6 and 8, so both ids are
// refused at the series check.
TEST_F(QueryRoutingTest, AContrastTableForAFamilyMemberIsNotSupportedBeforeTheIdentityCheck) {
  // 2101 is a member of family 2100, the USB identity of the 23 printer; its series has no tables.
  std::shared_ptr<sim::DeviceFunction> device = Function("UA2100");
  device->ClearRecord();
  uint8_t tables[QX4_CONTRAST_TABLE_SIZE] = {};
  for (const int16_t printerID : {int16_t{2101}, int16_t{2100}}) {
    SCOPED_TRACE(printerID);
    const QXDIDinfo record = Record(records_.at(Kind::k23).usbNo, printerID);
    EXPECT_EQ(Error_NotSupported, QXU4SetContrastTable(tables, &record));
    EXPECT_EQ(Error_NotSupported, QXU4GetContrastTable(tables, &record));
  }
  // An open count of 0 shows the refusal came before OpenPort, and so before the identity check.
  EXPECT_EQ(0u, device->openCount());
  EXPECT_TRUE(device->bulkOutTransfers().empty());
}

// A dual-deck unit at slot 8: its first deck's logical slot is 40.
class DualDeckRoutingTest : public QueryExportsTest {
 protected:
  // The unit's physical slot; its first deck's record is expected at 32 + 8 = 40.
  static constexpr int kSlot = 8;
  void SetUp() override {
    QueryExportsTest::SetUp();
    // Registers eight placeholder paths and expects slots 0 to 7 in order, so those slots are
    // taken before the printers are added.
    for (int i = 0; i < kSlot; ++i) {
      const std::string path = "held-path-" + std::to_string(i);
      ASSERT_EQ(i, printctl::RegisterDevicePath(path.c_str(), "held"));
    }
  }
};

// The same usbNo 40 works through the engine and is refused on the controller path.
TEST_F(DualDeckRoutingTest, UsbNo40ReachesTheEngineOfADualDeckUnitButNotTheController) {
  ASSERT_TRUE(Add23("DD2101", 2101, [](sim::Printer23Config& c) {
    c.deck(1).status = {0x20, 0x00, 0, 0, 0, 0};  // printing: state 1
    c.deck(2).status = {0x50, 0x00, 0, 0, 0, 0};  // state 3
  }));
  auto printer4k = Add4k("K4K170", 0x0170, 170);
  ASSERT_TRUE(printer4k);
  const Listing listing = Search();
  ASSERT_EQ(Error_NoError, listing.result);
  const QXDIDinfo* deck = nullptr;
  for (const QXDIDinfo& record : listing.records) {
    // Picks the listed record at usbNo 40, the first deck's.
    if (record.usbNo == 32 + kSlot) deck = &record;
  }
  ASSERT_NE(nullptr, deck);
  ASSERT_EQ("DD2101", SerialOf(*deck));

  QXDStatusInfo status{-1, -1, -1, -1};
  // The engine reads deck 1's state through slot 8.
  EXPECT_EQ(Error_NoError, QXU4CheckPrinter(&status, deck));
  EXPECT_EQ(1, status.printerStatus);  // deck 1's state, read from slot 8

  std::shared_ptr<sim::DeviceFunction> device4k = Function("K4K170");
  device4k->ClearRecord();
  // A 4-series record placed at usbNo 40 by hand, not taken from the search.
  const QXDIDinfo record4k = Record(32 + kSlot, 170);
  status = QXDStatusInfo{-1, -1, -1, -1};
  // Clears the log so the search's lines do not mix with this call's.
  ClearLog();
  // Refused before opening: status keeps -1 and the 4-series device gets no transfer.
  EXPECT_EQ(Error_FuncParamError, QXU4CheckPrinter(&status, &record4k));
  EXPECT_EQ(-1, status.printerStatus);
  EXPECT_TRUE(device4k->bulkOutTransfers().empty());
  const std::vector<std::string> log = LogMessages();
  bool refused = false;
  for (const std::string& line : log) {
    // The refusal prints the usbNo it got and the last valid slot, 31.
    if (line.find("QXU4CheckPrinter Error : usbNo > MAX_USBPRINTERNO [usbNo:40, MAX:31]") != std::string::npos) {
      refused = true;
    }
  }
  EXPECT_TRUE(refused);
}

}  // namespace
}  // namespace qx::testing
