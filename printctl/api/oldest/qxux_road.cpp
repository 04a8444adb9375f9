/*
 * Carries each oldest-series export from its argument checks to its command. Slot, capability and
 * series refusals come first, then the export's own check. After that, a controller is opened on
 * the slot, the record's printer is confirmed, and a settled status is awaited before the command
 * runs. A status counts as settled when two reads in a row agree; each reader tries up to
 * kStableTries more times, kStablePause apart, and gives Error_Something when no pair agrees. On
 * this route, printer 1 is never asked for the unsolicited status.
 */
#include "api/oldest/qxux_road.h"

#include "link/link_globals.h"
#include "link/model_tables.h"
#include "link/printer_id_checks.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr int16_t kSeriesOfPrinter5 = 4;
constexpr int16_t kPrinter1 = 1;

// Idle and stopped let the command go on; any other code ends the call with that code.
bool IsSettled(int32_t code) { return code == CUSBPrinterCtrl::kStatusIdle || code == CUSBPrinterCtrl::kStatusStopped; }

struct Reading {
  bool ready;
  int32_t code;
  bool operator==(const Reading&) const = default;
};

Reading TakeReading(CUSBPrinterCtrl& controller, int16_t printerID) {
  const bool ready = controller.ReceiveStatus(printerID);
  // A failed read records the last error, so two readings agree only when both the outcome and the
  // error match.
  return {ready, ready ? 0 : controller.GetLastError()};
}

}  // namespace

// For example, readings busy, ready, ready return true after two pauses, with the agreeing pair's
// code.
bool ReadStableStatus(CUSBPrinterCtrl& controller, int32_t* code, int16_t printerID) {
  Reading previous = TakeReading(controller, printerID);
  for (int32_t i = 0; i < kStableTries; ++i) {
    plat::Sleep(kStablePause);
    const Reading current = TakeReading(controller, printerID);
    if (current == previous) {
      *code = current.code;
      return current.ready;
    }
    previous = current;
  }
  *code = Error_Something;
  return false;
}

int32_t ReadStableStatus2(CUSBPrinterCtrl& controller, int16_t printerID) {
  if (printerID != kPrinter1) {
    int32_t code = 0;
    if (!ReadStableStatus(controller, &code, printerID)) return code;
  }
  // The polled reads must also agree twice; the agreeing code is returned, whatever it is.
  int32_t previous = controller.ReadStatus(printerID);
  for (int32_t i = 0; i < kStableTries; ++i) {
    plat::Sleep(kStablePause);
    const int32_t current = controller.ReadStatus(printerID);
    if (current == previous) return current;
    previous = current;
  }
  return Error_Something;
}

int32_t RouteQxux(const QxuxRoute& route, const QXDIDinfo& id, const QxuxCheck& check, const QxuxCommand& command) {
  // Every refusal up to the export's check comes before the port is opened, so a refused call
  // never reaches the printer.
  if (!IsUsbNo(id.usbNo)) return kQxuxBadValue;
  if (GetPrinterCapability(id.printerID, kCapServedByQXUX) == 0) return Error_NotSupported;
  if (route.extraColumn >= 0 && GetPrinterCapability(id.printerID, route.extraColumn) == 0) return Error_NotSupported;
  if (route.refusesSeries4 && GetSeriesID(id.printerID) == kSeriesOfPrinter5) return Error_NotSupported;
  if (check) {
    if (const int32_t refused = check(id.printerID); refused != 0) return refused;
  }
  CUSBPrinterCtrl controller(id.usbNo);
  controller.printerID = id.printerID;
  if (!controller.OpenPort(g_interfaceName.load())) return controller.GetLastError();
  // A record that names a different printer from the one the slot holds fails here, after opening.
  if (!CheckIdInfo(&controller, &id)) return kQxuxBadValue;
  if (!route.keepsControl) controller.CloseControl();
  if (route.gate == StatusGate::kSettledPolled) {
    const int32_t code = ReadStableStatus2(controller, id.printerID);
    // With gateDecides false, any code is returned unchanged, as the status check needs.
    if (!route.gateDecides || !IsSettled(code)) return code;
  } else if (id.printerID != kPrinter1) {
    // The unsolicited gate lets the call go on only when the reading is ready; printer 1 skips
    // this gate.
    int32_t code = 0;
    if (!ReadStableStatus(controller, &code, id.printerID)) return code;
  }
  return command(controller);
}

QX_PRINTCTL_END
