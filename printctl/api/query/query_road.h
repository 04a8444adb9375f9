// How a query or setting export reaches a printer: to the model engine of the
// printer's series, or through a 4-series controller opened for the call
// (pointer checks belong to the exports).
#pragma once

#include <cstdint>
#include <functional>

#include "profile/build_profile.h"
#include "profile/build_exports.h"

QX_PRINTCTL_BEGIN

class CDllFunc;
class CUSBPrinterCtrl4k;

// Printer series 0 to 31 as bits.
using SeriesSet = uint32_t;
constexpr SeriesSet SeriesRange(int first, int last) {
  SeriesSet set = 0;
  for (int series = first; series <= last; ++series) set |= SeriesSet{1} << series;
  return set;
}
constexpr SeriesSet SeriesOf(int series) { return SeriesRange(series, series); }
constexpr bool InSeries(SeriesSet set, int16_t series) {
  return series >= 0 && series < 32 && ((set >> series) & 1) != 0;
}
// Every series the 4-series command set can serve.
inline constexpr SeriesSet kAnyControllerSeries = SeriesRange(0, 14);

// Which of the log styles an export writes.
enum class QueryLogging {
  kNone,
  kSteps,        // each failed step at TRACE and the END line at ERROR, results named
                 // where the code is
  kEngineTrace,  // engine-only exports: the refusal at TRACE, the END line at
                 // ERROR
};

struct QueryRoute {
  const char* name = nullptr;
  SeriesSet engineSeries = 0;      // served by their model engine
  SeriesSet controllerSeries = 0;  // served through the 4-series command set
  bool needsCapability = false;    // the model must also have the 4-series capability
  bool familyIdentity = false;     // the USB ids' family proves the printer (else its exact model)
  const char* commandName = "";    // the command's name in the log
  QueryLogging logging = QueryLogging::kNone;
  bool successNamed = false;  // the END line of a controller success says "Error_NoError"
};

using EngineCall = std::function<int32_t(CDllFunc&)>;
// The command on the open controller: 0 or the error.
using ControllerCall = std::function<int32_t(CUSBPrinterCtrl4k&)>;
// A check of the caller's values after the series check, before the printer is
// opened: 0 or the error.
using ValueCheck = std::function<int32_t()>;
// What a controller call does after its command succeeded; its value is the
// call's result.
using FollowUp = std::function<int32_t()>;

// The whole call after the pointer checks.
int32_t RouteQuery(const QueryRoute& route, const QXDIDinfo& id, const EngineCall& engine,
                   const ControllerCall& controller, const ValueCheck& check = {}, const FollowUp& followUp = {});

// The result of a command that reports success: 0, or the controller's last
// error.
int32_t CommandResult(const CUSBPrinterCtrl4k& controller, bool ok);

// "%s << END << [Error_FuncParamError]\r\n" after the named export's refusal of
// a pointer.
void LogPointerRefusal(const char* name);

QX_PRINTCTL_END
