// Which way each query and setting export of this build goes, by the series of the caller's printer
// id: model 16 is series 12, the 23 family 14, the R85 family 15 and the 41 family 16; the older
// series take the 4-series controller.
#pragma once

#include "api/query_road.h"

QX_PRINTCTL_BEGIN

namespace query_routes {

// Model 16 is the single series 12.
inline constexpr SeriesSet kModel16 = SeriesOf(12);
// Series 14 through 16, so the 23, R85 and 41 families together.
inline constexpr SeriesSet k23Family = SeriesRange(14, 16);
// Every engine series: model 16 and the three families.
inline constexpr SeriesSet kAllEngines = kModel16 | k23Family;
// The two families with an ink-skip mechanism and a pre-heater.
inline constexpr SeriesSet kR85And41 = SeriesRange(15, 16);
// Every controller series but 8; the paper and media routes leave out controllers of series 8.
inline constexpr SeriesSet kNotSeries8 = kAnyControllerSeries & ~SeriesOf(8);

// The status check goes to every engine series and every controller series.
inline constexpr QueryRoute kCheckPrinter{.name = "QXU4CheckPrinter",
                                          .engineSeries = kAllEngines,
                                          .controllerSeries = kAnyControllerSeries,
                                          .needsCapability = true,
                                          .commandName = "ReadStatus",
                                          .logging = QueryLogging::kSteps};
// Among the routes here, only this one sets successNamed.
inline constexpr QueryRoute kSetPrintParameter2{.name = "QXU4SetPrintParameter2",
                                                .engineSeries = k23Family,
                                                .controllerSeries = kAnyControllerSeries,
                                                .needsCapability = true,
                                                .commandName = "SendPrinterParams2",
                                                .logging = QueryLogging::kSteps,
                                                .successNamed = true};
// The paper warning is served to the three families only, not to model 16, and never to controller
// series 8.
inline constexpr QueryRoute kWarningPaperRest{.name = "QXU4WarningPaperRest",
                                              .engineSeries = k23Family,
                                              .controllerSeries = kNotSeries8,
                                              .needsCapability = true,
                                              .commandName = "WarningPaperRest"};
// Unlike the paper warning, the remaining-paper check also covers model 16.
inline constexpr QueryRoute kCheckPaperRemain{.name = "QXU4CheckPaperRemain",
                                              .engineSeries = kAllEngines,
                                              .controllerSeries = kNotSeries8,
                                              .needsCapability = true,
                                              .commandName = "CheckPaperRemain"};
// The print count is asked only of the three families.
inline constexpr QueryRoute kGetTotalPrintCount{.name = "QXU4GetTotalPrintCount",
                                                .engineSeries = k23Family,
                                                .controllerSeries = kAnyControllerSeries,
                                                .needsCapability = true,
                                                .commandName = "GetTotalPrintCount"};
// Firmware information is asked only of the three families, on any controller.
inline constexpr QueryRoute kGetFWInfo{.name = "QXU4GetFWInfo",
                                       .engineSeries = k23Family,
                                       .controllerSeries = kAnyControllerSeries,
                                       .needsCapability = true,
                                       .commandName = "GetFWInfo"};
// Media type goes to every engine series except on controllers of series 8.
inline constexpr QueryRoute kGetMediaType{.name = "QXU4GetMediaType",
                                          .engineSeries = kAllEngines,
                                          .controllerSeries = kNotSeries8,
                                          .needsCapability = true,
                                          .commandName = "GetMediaType"};
// Only the 4k printers of series 10 and 13 keep a history.
inline constexpr QueryRoute kGetErrorHistory{.name = "QXU4GetErrorHistory",
                                             .engineSeries = k23Family,
                                             .controllerSeries = SeriesOf(10) | SeriesOf(13),
                                             .commandName = "GetErrorHistory"};
// The exports only the model engines serve.
inline constexpr QueryRoute kPrintOutorClear{.name = "QXU3PrintOutorClear", .engineSeries = k23Family};
// The ink-skip check and setting, and the pre-heat below, set no controller series or command, and
// reach only series 15 and 16.
inline constexpr QueryRoute kCheckInkSkip{.name = "QXU4CheckInkSkip", .engineSeries = kR85And41};
inline constexpr QueryRoute kInkSkip{.name = "QXU4InkSkip", .engineSeries = kR85And41};
inline constexpr QueryRoute kPreHeat{.name = "QXU4PreHeat", .engineSeries = kR85And41};
// The initial-setting change is served to the three families.
inline constexpr QueryRoute kChangeInitialSetting{.name = "QXU4ChangeInitialSetting", .engineSeries = k23Family};

}  // namespace query_routes

QX_PRINTCTL_END
