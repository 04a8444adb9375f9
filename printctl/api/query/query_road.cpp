/*
 * Carries one query or setting call to a printer once its export has checked the pointers.
 * RouteQuery takes the series of the record's printer id and sends the call to that series' model
 * engine when the route lists the series as an engine series. Otherwise it goes through a
 * CUSBPrinterCtrl4k opened on the record's usbNo for this one call. The controller path refuses in
 * a fixed order: a usbNo out of range, a series or capability the route does not serve, a failed
 * value check, a failed port open, a failed identity check; only then do the command and any
 * follow-up run. Both paths log through an ExportStepLog built from the route.
 */
#include "api/query/query_road.h"

#include <memory>

#include "api/export_step_log.h"
#include "api/library_globals.h"
#include "engines/dll_func.h"
#include "engines/dll_func_factory.h"
#include "link/log_writer.h"
#include "link/model_tables.h"
#include "link/printer_id_checks.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {

// The log lines of one routed call, in the style its export writes.
ExportStepLog RouteLog(const QueryRoute& route) {
  // kNone turns the log off, kSteps turns it on in its step style, and kEngineTrace turns it on
  // without the step style; successNamed is passed through unchanged.
  return ExportStepLog(route.name, route.logging != QueryLogging::kNone, route.logging == QueryLogging::kSteps,
                       route.successNamed);
}

int32_t RouteToEngine(const QueryRoute& route, const QXDIDinfo& id, const EngineCall& call) {
  const ExportStepLog log = RouteLog(route);
  // The engine object is made from the printer id alone and freed when this call returns. A null
  // object means no engine for that id and is refused with Error_NotSupported, in the shorter
  // wording for engine-trace routes.
  std::unique_ptr<CDllFunc> engine = CreateDllFuncObj(id.printerID);
  if (!engine) {
    if (route.logging == QueryLogging::kEngineTrace) return log.Refuse(Error_NotSupported, "CreateDllFuncObj NG");
    return log.Refuse(Error_NotSupported, "CreateDllFuncObj NG [pDllFuncObj:%d]", 0);
  }
  // The engine's own result, success or error, is the call's result.
  return log.End(call(*engine), false);
}

// Two checks: the series bit in controllerSeries, then, only for routes with needsCapability, a
// nonzero kCapServedByQXU4 for the exact printer id. Printer 5 (series 4) is in
// kAnyControllerSeries but has no capability, so it gets Error_NotSupported.
bool SeriesServedByController(const QueryRoute& route, int16_t printerID, int16_t series) {
  if (!InSeries(route.controllerSeries, series)) return false;
  return !route.needsCapability || GetPrinterCapability(printerID, kCapServedByQXU4) != 0;
}

int32_t RouteToController(const QueryRoute& route, const QXDIDinfo& id, int16_t series, const ControllerCall& command,
                          const ValueCheck& check, const FollowUp& followUp) {
  const ExportStepLog log = RouteLog(route);
  // The usbNo is checked before the series. A record at logical slot 40 therefore gets
  // Error_FuncParamError even from a route that does not serve its series, and the routing tests
  // depend on that order.
  if (!IsUsbNo(id.usbNo)) {
    return log.Refuse(Error_FuncParamError, "usbNo > MAX_USBPRINTERNO [usbNo:%d, MAX:%d]", id.usbNo, kMaxUsbPrinterNo);
  }
  if (!SeriesServedByController(route, id.printerID, series)) {
    return log.Refuse(Error_NotSupported, "Not Supported [printerID:%d]", id.printerID);
  }
  // The value check runs after the series check and before anything is opened, so a refused value
  // sends the printer nothing.
  if (check) {
    if (const int32_t refused = check(); refused != Error_NoError) return log.End(refused);
  }
  CUSBPrinterCtrl4k controller(id.usbNo);
  if (!controller.OpenPort(g_interfaceName.load())) return log.Fail(controller.GetLastError(), "OpenPort NG");
  // familyIdentity routes accept a printer whose USB ids match its family; the others take the
  // exact-model check.
  const bool identified = route.familyIdentity ? CheckIdInfo(&controller, &id) : CheckIdInfo462(&controller, &id);
  if (!identified) {
    return log.Refuse(Error_FuncParamError, route.familyIdentity ? "CheckIdInfo NG" : "CheckIdInfo462 NG");
  }
  // The command runs with the control channel closed and with the record's printer id set on the
  // controller.
  controller.CloseControl();
  controller.printerID = id.printerID;
  if (const int32_t failed = command(controller); failed != Error_NoError) {
    return log.Fail(failed, "%s NG", route.commandName);
  }
  // With a follow-up, its value becomes the call's result; without one the success END line is
  // written.
  if (followUp) return log.End(followUp(), false);
  return log.Succeeded();
}

}  // namespace

int32_t RouteQuery(const QueryRoute& route, const QXDIDinfo& id, const EngineCall& engine,
                   const ControllerCall& controller, const ValueCheck& check, const FollowUp& followUp) {
  // Engine series are tried first, so a series in both sets would go to its engine. A route with
  // no controller series refuses every other series with Error_NotSupported and logs that only in
  // the engine-trace style.
  const int16_t series = GetSeriesID(id.printerID);
  if (InSeries(route.engineSeries, series)) return RouteToEngine(route, id, engine);
  if (route.controllerSeries == 0) {
    if (route.logging == QueryLogging::kEngineTrace) {
      return RouteLog(route).Refuse(Error_NotSupported, "printerID[%d]", id.printerID);
    }
    return Error_NotSupported;
  }
  return RouteToController(route, id, series, controller, check, followUp);
}

int32_t CommandResult(const CUSBPrinterCtrl4k& controller, bool ok) {
  return ok ? Error_NoError : controller.GetLastError();
}

void LogPointerRefusal(const char* name) { WriteLog(kLogError, "%s << END << [Error_FuncParamError]\r\n", name); }

QX_PRINTCTL_END
