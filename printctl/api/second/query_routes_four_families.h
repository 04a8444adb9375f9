// Which way each query and setting export of this build goes, by the series of the caller's printer
// id: model 16 is series 12, the 23 family 14, the R85 family 15 and the 41 family 16; the older
// series take the 4-series controller.
#pragma once

#include "api/query/query_road.h"
#include "api/query/query_route_shapes.h"

QX_PRINTCTL_BEGIN

namespace query_routes {

inline constexpr SeriesSet kModel16 = SeriesOf(12);
inline constexpr SeriesSet k23Family = SeriesRange(14, 16);
inline constexpr SeriesSet kAllEngines = kModel16 | k23Family;
// The two families with an ink-skip mechanism and a pre-heater.
inline constexpr SeriesSet kR85And41 = SeriesRange(15, 16);

inline constexpr QueryRoute kCheckPrinter = ServedBy(query_shapes::kCheckPrinter, kAllEngines);
inline constexpr QueryRoute kSetPrintParameter2 = ServedBy(query_shapes::kSetPrintParameter2, k23Family);
inline constexpr QueryRoute kWarningPaperRest = ServedBy(query_shapes::kWarningPaperRest, k23Family);
inline constexpr QueryRoute kCheckPaperRemain = ServedBy(query_shapes::kCheckPaperRemain, kAllEngines);
inline constexpr QueryRoute kGetTotalPrintCount = ServedBy(query_shapes::kGetTotalPrintCount, k23Family);
inline constexpr QueryRoute kGetFWInfo = ServedBy(query_shapes::kGetFWInfo, k23Family);
inline constexpr QueryRoute kGetMediaType = ServedBy(query_shapes::kGetMediaType, kAllEngines);
// Only the 4k printers of series 10 and 13 keep a history, whatever their capability row says.
inline constexpr QueryRoute kGetErrorHistory =
    ServedBy(query_shapes::kGetErrorHistory, k23Family, SeriesOf(10) | SeriesOf(13));
inline constexpr QueryRoute kPrintOutorClear = ServedBy(query_shapes::kPrintOutorClear, k23Family);
inline constexpr QueryRoute kCheckInkSkip = ServedBy(query_shapes::kCheckInkSkip, kR85And41);
inline constexpr QueryRoute kInkSkip = ServedBy(query_shapes::kInkSkip, kR85And41);
inline constexpr QueryRoute kPreHeat = ServedBy(query_shapes::kPreHeat, kR85And41);
inline constexpr QueryRoute kChangeInitialSetting = ServedBy(query_shapes::kChangeInitialSetting, k23Family);

}  // namespace query_routes

QX_PRINTCTL_END
