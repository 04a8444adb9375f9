// Which way each query and setting export goes, by the series of the caller's
// printer id.
#pragma once

#include "api/query/query_road.h"
#include "api/query/query_route_shapes.h"

QX_PRINTCTL_BEGIN

namespace query_routes {

// Bits 15 to 20: every series a model engine serves in this table.
inline constexpr SeriesSet kAllEngines = SeriesRange(15, 20);
// Bits 15 to 17. The routing test's printers 2140 (series 16) and 2300 (series 17) belong to it.
inline constexpr SeriesSet k23Family = SeriesRange(15, 17);

// Printers of series 15 to 20 ask their engine, and 4-series printers with the capability go
// through the controller.
inline constexpr QueryRoute kCheckPrinter = ServedBy(query_shapes::kCheckPrinter, kAllEngines);
// Only series 15 to 17 reach an engine. A printer of series 18 to 20 falls to the controller path,
// where a usbNo of 40 is refused with Error_FuncParamError before its series is looked at.
inline constexpr QueryRoute kSetPrintParameter2 = ServedBy(query_shapes::kSetPrintParameter2, k23Family);
// No capability is needed here. Series 15 to 18 are in neither set, so their records end in
// Error_NotSupported, or in Error_FuncParamError when their usbNo is out of range.
inline constexpr QueryRoute kPrintJobCancel{.name = "QXU4PrintJobCancel",
                                            .engineSeries = SeriesRange(19, 20),
                                            .controllerSeries = SeriesRange(7, 10) | SeriesRange(12, 13),
                                            .commandName = "PrintJobCancel"};
inline constexpr QueryRoute kWarningPaperRest = ServedBy(query_shapes::kWarningPaperRest, k23Family);
inline constexpr QueryRoute kCheckPaperRemain = ServedBy(query_shapes::kCheckPaperRemain, kAllEngines);
inline constexpr QueryRoute kGetTotalPrintCount = ServedBy(query_shapes::kGetTotalPrintCount, kAllEngines);
// Series 18 is left out of the engine set, so a model 16 printer goes to the controller path and
// is refused there.
inline constexpr QueryRoute kGetTotalPrintCount2{.name = "QXU4GetTotalPrintCount2",
                                                 .engineSeries = k23Family | SeriesRange(19, 20),
                                                 .controllerSeries = kAnyControllerSeries,
                                                 .needsCapability = true,
                                                 .commandName = "GetTotalPrintCount2"};
// With no engine series, every engine-series printer goes to the controller path, where series 15
// and above fail the series check.
inline constexpr QueryRoute kSetPrinterNumber{.name = "QXU4SetPrinterNumber",
                                              .controllerSeries = kAnyControllerSeries,
                                              .needsCapability = true,
                                              .commandName = "SetPrinterNumber"};
inline constexpr QueryRoute kGetPrinterNumber{.name = "QXU4GetPrinterNumber",
                                              .controllerSeries = kAnyControllerSeries,
                                              .needsCapability = true,
                                              .commandName = "GetPrinterNumber"};
// Series 5, 6 and 8 only, with no capability check; the USB family, not the exact model, proves
// the printer.
inline constexpr QueryRoute kSetContrastTable{.name = "QXU4SetContrastTable",
                                              .controllerSeries = SeriesRange(5, 6) | SeriesOf(8),
                                              .familyIdentity = true,
                                              .commandName = "SetContrastTable"};
inline constexpr QueryRoute kGetContrastTable{.name = "QXU4GetContrastTable",
                                              .controllerSeries = SeriesRange(5, 6) | SeriesOf(8),
                                              .familyIdentity = true,
                                              .commandName = "GetContrastTable"};
// Series 18 and 20 are not engine series here, so model 16 and model 52 records go to the
// controller path.
inline constexpr QueryRoute kGetFWInfo = ServedBy(query_shapes::kGetFWInfo, k23Family | SeriesOf(19));
// Of series 0 to 14 this leaves 0 to 7, 10 to 12 and 14.
inline constexpr QueryRoute kCheckPrintEnd{
    .name = "QXU4CheckPrintEnd",
    .controllerSeries = kAnyControllerSeries & ~(SeriesRange(8, 9) | SeriesOf(13)),
    .needsCapability = true,
    .commandName = "GetMemoryStatusData"};
inline constexpr QueryRoute kGetMediaType = ServedBy(query_shapes::kGetMediaType, kAllEngines);
// The shape has no needsCapability, so series 10, 12 and 13 reach the controller without the
// capability check.
inline constexpr QueryRoute kGetErrorHistory =
    ServedBy(query_shapes::kGetErrorHistory, k23Family, SeriesOf(10) | SeriesRange(12, 13));
// The exports only the model engines serve.
inline constexpr QueryRoute kPrintOutorClear =
    ServedBy(query_shapes::kPrintOutorClear, SeriesRange(15, 18) | SeriesOf(20));
inline constexpr QueryRoute kCheckInkSkip = ServedBy(query_shapes::kCheckInkSkip, SeriesRange(16, 17) | SeriesOf(20));
inline constexpr QueryRoute kInkSkip = ServedBy(query_shapes::kInkSkip, SeriesRange(16, 17) | SeriesOf(20));
inline constexpr QueryRoute kPreHeat = ServedBy(query_shapes::kPreHeat, SeriesRange(16, 17));
// controllerSeries stays 0, so any series but 18 gets Error_NotSupported with no log line.
inline constexpr QueryRoute k16GetFWInfo{.name = "QXU16GetFWInfo", .engineSeries = SeriesOf(18)};
inline constexpr QueryRoute kChangeInitialSetting =
    ServedBy(query_shapes::kChangeInitialSetting, k23Family | SeriesRange(19, 20));
// Engine-only with kEngineTrace: any series but 19 is refused and logged with its printer id.
inline constexpr QueryRoute k14CheckPaperRemain{
    .name = "QX14CheckPaperRemain", .engineSeries = SeriesOf(19), .logging = QueryLogging::kEngineTrace};
inline constexpr QueryRoute k14GetErrorHistory{
    .name = "QX14GetErrorHistory", .engineSeries = SeriesOf(19), .logging = QueryLogging::kEngineTrace};
inline constexpr QueryRoute k52GetFWInfo{
    .name = "QXU52GetFWInfo", .engineSeries = SeriesOf(20), .logging = QueryLogging::kEngineTrace};
inline constexpr QueryRoute k52GetErrorHistory{
    .name = "QX52GetErrorHistory", .engineSeries = SeriesOf(20), .logging = QueryLogging::kEngineTrace};
// Series 19 and 20 only; the rest are refused with a logged printer id.
inline constexpr QueryRoute kFixImageorPrintOut{
    .name = "QX4FixImageorPrintOut", .engineSeries = SeriesRange(19, 20), .logging = QueryLogging::kEngineTrace};

}  // namespace query_routes

QX_PRINTCTL_END
