// The routes of the query and setting exports that both builds have, without the series each build
// serves through its model engines: each build's table (api/query/query_routes.h) adds those.
#pragma once

#include "api/query/query_road.h"

QX_PRINTCTL_BEGIN

namespace query_shapes {

inline constexpr SeriesSet kNotSeries8 = kAnyControllerSeries & ~SeriesOf(8);

inline constexpr QueryRoute kCheckPrinter{.name = "QXU4CheckPrinter",
                                          .controllerSeries = kAnyControllerSeries,
                                          .needsCapability = true,
                                          .commandName = "ReadStatus",
                                          .logging = QueryLogging::kSteps};
inline constexpr QueryRoute kSetPrintParameter2{.name = "QXU4SetPrintParameter2",
                                                .controllerSeries = kAnyControllerSeries,
                                                .needsCapability = true,
                                                .commandName = "SendPrinterParams2",
                                                .logging = QueryLogging::kSteps,
                                                .successNamed = true};
inline constexpr QueryRoute kWarningPaperRest{.name = "QXU4WarningPaperRest",
                                              .controllerSeries = kNotSeries8,
                                              .needsCapability = true,
                                              .commandName = "WarningPaperRest"};
inline constexpr QueryRoute kCheckPaperRemain{.name = "QXU4CheckPaperRemain",
                                              .controllerSeries = kNotSeries8,
                                              .needsCapability = true,
                                              .commandName = "CheckPaperRemain"};
inline constexpr QueryRoute kGetTotalPrintCount{.name = "QXU4GetTotalPrintCount",
                                                .controllerSeries = kAnyControllerSeries,
                                                .needsCapability = true,
                                                .commandName = "GetTotalPrintCount"};
inline constexpr QueryRoute kGetFWInfo{.name = "QXU4GetFWInfo",
                                       .controllerSeries = kAnyControllerSeries,
                                       .needsCapability = true,
                                       .commandName = "GetFWInfo"};
inline constexpr QueryRoute kGetMediaType{.name = "QXU4GetMediaType",
                                          .controllerSeries = kNotSeries8,
                                          .needsCapability = true,
                                          .commandName = "GetMediaType"};
// The series that keep a history are each build's own.
inline constexpr QueryRoute kGetErrorHistory{.name = "QXU4GetErrorHistory", .commandName = "GetErrorHistory"};
// The exports only the model engines serve.
inline constexpr QueryRoute kPrintOutorClear{.name = "QXU3PrintOutorClear"};
inline constexpr QueryRoute kCheckInkSkip{.name = "QXU4CheckInkSkip"};
inline constexpr QueryRoute kInkSkip{.name = "QXU4InkSkip"};
inline constexpr QueryRoute kPreHeat{.name = "QXU4PreHeat"};
inline constexpr QueryRoute kChangeInitialSetting{.name = "QXU4ChangeInitialSetting"};

}  // namespace query_shapes

// The route `shape` with the series a build serves through its model engines, and through the
// 4-series controller where the builds differ in those too.
constexpr QueryRoute ServedBy(QueryRoute shape, SeriesSet engineSeries) {
  shape.engineSeries = engineSeries;
  return shape;
}
constexpr QueryRoute ServedBy(QueryRoute shape, SeriesSet engineSeries, SeriesSet controllerSeries) {
  shape.controllerSeries = controllerSeries;
  return ServedBy(shape, engineSeries);
}

QX_PRINTCTL_END
