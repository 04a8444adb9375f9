// Which way each query and setting export goes, by the series of the caller's
// printer id.
#pragma once

#include "api/query_road.h"

QX_PRINTCTL_BEGIN

namespace query_routes {

// SeriesRange includes both ends: series 15, 16, 17, 18, 19 and 20.
inline constexpr SeriesSet kAllEngines = SeriesRange(15, 20);
// Series 15 to 17 form the 23 family.
inline constexpr SeriesSet k23Family = SeriesRange(15, 17);
// Clears series 8 from every controller series and keeps all the others.
inline constexpr SeriesSet kNotSeries8 = kAnyControllerSeries & ~SeriesOf(8);

// The status read is open to every engine and controller series, with step logging.
inline constexpr QueryRoute kCheckPrinter{.name = "QXU4CheckPrinter",
                                          .engineSeries = kAllEngines,
                                          .controllerSeries = kAnyControllerSeries,
                                          .needsCapability = true,
                                          .commandName = "ReadStatus",
                                          .logging = QueryLogging::kSteps};
// The switches reach an engine only for the 23 family but a controller for any series, and, like
// the status read, log step by step.
inline constexpr QueryRoute kSetPrintParameter2{.name = "QXU4SetPrintParameter2",
                                                .engineSeries = k23Family,
                                                .controllerSeries = kAnyControllerSeries,
                                                .needsCapability = true,
                                                .commandName = "SendPrinterParams2",
                                                .logging = QueryLogging::kSteps,
                                                .successNamed = true};
// Series 11 is left out of the controller range; series 7 must also pass CancelJob's printer code
// check.
inline constexpr QueryRoute kPrintJobCancel{.name = "QXU4PrintJobCancel",
                                            .engineSeries = SeriesRange(19, 20),
                                            .controllerSeries = SeriesRange(7, 10) | SeriesRange(12, 13),
                                            .commandName = "PrintJobCancel"};
// The warning level is read by the 23 family's engines and by every controller series but 8.
inline constexpr QueryRoute kWarningPaperRest{.name = "QXU4WarningPaperRest",
                                              .engineSeries = k23Family,
                                              .controllerSeries = kNotSeries8,
                                              .needsCapability = true,
                                              .commandName = "WarningPaperRest"};
// Engines 15 to 20, controllers all but 8.
inline constexpr QueryRoute kCheckPaperRemain{.name = "QXU4CheckPaperRemain",
                                              .engineSeries = kAllEngines,
                                              .controllerSeries = kNotSeries8,
                                              .needsCapability = true,
                                              .commandName = "CheckPaperRemain"};
// The widest route: every engine series and every controller series.
inline constexpr QueryRoute kGetTotalPrintCount{.name = "QXU4GetTotalPrintCount",
                                                .engineSeries = kAllEngines,
                                                .controllerSeries = kAnyControllerSeries,
                                                .needsCapability = true,
                                                .commandName = "GetTotalPrintCount"};
// Series 18 is left out of the engine range here, though kAllEngines covers it.
inline constexpr QueryRoute kGetTotalPrintCount2{.name = "QXU4GetTotalPrintCount2",
                                                 .engineSeries = k23Family | SeriesRange(19, 20),
                                                 .controllerSeries = kAnyControllerSeries,
                                                 .needsCapability = true,
                                                 .commandName = "GetTotalPrintCount2"};
// No engineSeries, so only a 4k controller can serve it.
inline constexpr QueryRoute kSetPrinterNumber{.name = "QXU4SetPrinterNumber",
                                              .controllerSeries = kAnyControllerSeries,
                                              .needsCapability = true,
                                              .commandName = "SetPrinterNumber"};
// Matches the setter's series, so any printer that can store a number can read it back.
inline constexpr QueryRoute kGetPrinterNumber{.name = "QXU4GetPrinterNumber",
                                              .controllerSeries = kAnyControllerSeries,
                                              .needsCapability = true,
                                              .commandName = "GetPrinterNumber"};
// Only controller series 5, 6 and 8, and only here is familyIdentity set.
inline constexpr QueryRoute kSetContrastTable{.name = "QXU4SetContrastTable",
                                              .controllerSeries = SeriesRange(5, 6) | SeriesOf(8),
                                              .familyIdentity = true,
                                              .commandName = "SetContrastTable"};
// Same series and identity rule as the setter.
inline constexpr QueryRoute kGetContrastTable{.name = "QXU4GetContrastTable",
                                              .controllerSeries = SeriesRange(5, 6) | SeriesOf(8),
                                              .familyIdentity = true,
                                              .commandName = "GetContrastTable"};
// Series 18 and 20 read firmware through k16GetFWInfo and k52GetFWInfo, so only 15 to 17 and 19
// come here.
inline constexpr QueryRoute kGetFWInfo{.name = "QXU4GetFWInfo",
                                       .engineSeries = k23Family | SeriesOf(19),
                                       .controllerSeries = kAnyControllerSeries,
                                       .needsCapability = true,
                                       .commandName = "GetFWInfo"};
// Every controller series except 8, 9 and 13, and no engine.
inline constexpr QueryRoute kCheckPrintEnd{
    .name = "QXU4CheckPrintEnd",
    .controllerSeries = kAnyControllerSeries & ~(SeriesRange(8, 9) | SeriesOf(13)),
    .needsCapability = true,
    .commandName = "GetMemoryStatusData"};
// The same engine series as kGetTotalPrintCount, but controller series 8 is cleared.
inline constexpr QueryRoute kGetMediaType{.name = "QXU4GetMediaType",
                                          .engineSeries = kAllEngines,
                                          .controllerSeries = kNotSeries8,
                                          .needsCapability = true,
                                          .commandName = "GetMediaType"};
// Controller series 10, 12 and 13 only; 11 is left out.
inline constexpr QueryRoute kGetErrorHistory{.name = "QXU4GetErrorHistory",
                                             .engineSeries = k23Family,
                                             .controllerSeries = SeriesOf(10) | SeriesRange(12, 13),
                                             .commandName = "GetErrorHistory"};
// The exports only the model engines serve.
inline constexpr QueryRoute kPrintOutorClear{.name = "QXU3PrintOutorClear",
                                             .engineSeries = SeriesRange(15, 18) | SeriesOf(20)};
// No controller series, so the 4k printers have no path.
inline constexpr QueryRoute kCheckInkSkip{.name = "QXU4CheckInkSkip",
                                          .engineSeries = SeriesRange(16, 17) | SeriesOf(20)};
// Same series as kCheckInkSkip.
inline constexpr QueryRoute kInkSkip{.name = "QXU4InkSkip", .engineSeries = SeriesRange(16, 17) | SeriesOf(20)};
// Only 16 and 17; series 20, which takes ink skip, has no pre-heat.
inline constexpr QueryRoute kPreHeat{.name = "QXU4PreHeat", .engineSeries = SeriesRange(16, 17)};
// Series 18 has only this firmware route; kGetFWInfo leaves it out.
inline constexpr QueryRoute k16GetFWInfo{.name = "QXU16GetFWInfo", .engineSeries = SeriesOf(18)};
// The change export checks the series itself against this set and returns Error_NotSupported
// before it looks at the slot.
inline constexpr QueryRoute kChangeInitialSetting{.name = "QXU4ChangeInitialSetting",
                                                  .engineSeries = k23Family | SeriesRange(19, 20)};
// Series 19 only, logged through the engine trace style instead of steps.
inline constexpr QueryRoute k14CheckPaperRemain{
    .name = "QX14CheckPaperRemain", .engineSeries = SeriesOf(19), .logging = QueryLogging::kEngineTrace};
// Series 19's own error history, apart from kGetErrorHistory, which routes only the 23 family to
// an engine.
inline constexpr QueryRoute k14GetErrorHistory{
    .name = "QX14GetErrorHistory", .engineSeries = SeriesOf(19), .logging = QueryLogging::kEngineTrace};
// Series 20's firmware route, which kGetFWInfo leaves out.
inline constexpr QueryRoute k52GetFWInfo{
    .name = "QXU52GetFWInfo", .engineSeries = SeriesOf(20), .logging = QueryLogging::kEngineTrace};
// Series 20's error history, also kept out of kGetErrorHistory.
inline constexpr QueryRoute k52GetErrorHistory{
    .name = "QX52GetErrorHistory", .engineSeries = SeriesOf(20), .logging = QueryLogging::kEngineTrace};
// Series 19 and 20, both with engine trace logging.
inline constexpr QueryRoute kFixImageorPrintOut{
    .name = "QX4FixImageorPrintOut", .engineSeries = SeriesRange(19, 20), .logging = QueryLogging::kEngineTrace};

}  // namespace query_routes

QX_PRINTCTL_END
