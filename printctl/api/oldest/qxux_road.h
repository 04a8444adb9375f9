// How a QXUX export of the oldest series reaches its printer: the slot and capability checks, a
// controller opened for the call, the printer's identity, a settled status, then the command. The
// refusals of this series are 1000 (not 201) for bad values and mismatches, 1018 for printers the
// call does not serve.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>

#include "profile/build_exports.h"
#include "profile/build_profile.h"
#include "link/oldest/usb_printer_ctrl.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

inline constexpr int32_t kQxuxBadValue = 1000;

enum class StatusGate {
  kSettledPolled,  // ReadStableStatus2: 0 or 103 goes on
  kUnsolicited,    // ReadStableStatus for every printer but printer 1: ready goes on
};

struct QxuxRoute {
  int16_t extraColumn = -1;     // a capability the call needs besides the QXUX one
  bool refusesSeries4 = false;  // printer 5 takes another path
  bool keepsControl = false;    // the image calls keep the control channel open
  StatusGate gate = StatusGate::kSettledPolled;
  bool gateDecides = true;      // false: the gate's code is the result (the status check)
};

using QxuxCheck = std::function<int32_t(int16_t printerID)>;
using QxuxCommand = std::function<int32_t(CUSBPrinterCtrl&)>;

// The whole call after the export's pointer checks; `id` is not null.
int32_t RouteQxux(const QxuxRoute& route, const QXDIDinfo& id, const QxuxCheck& check, const QxuxCommand& command);

// The settled-status reads: unsolicited replies until two agree (true when ready, *code 0 then), and
// that followed by polled ones for every printer but printer 1.
bool ReadStableStatus(CUSBPrinterCtrl& controller, int32_t* code, int16_t printerID);
int32_t ReadStableStatus2(CUSBPrinterCtrl& controller, int16_t printerID);

// 0, or the controller's last error.
inline int32_t QxuxResult(const CUSBPrinterCtrl& controller, bool ok) { return ok ? 0 : controller.GetLastError(); }

inline constexpr int32_t kStableTries = 100;
inline constexpr uint32_t kStablePause = 50;

// Runs a read into scratch copies until two runs agree in their outcome and every byte; the caller's
// record is written only then. `T` starts each run as a copy of *out (the paper warning sends its
// level with every run).
template <class T, class Read>
int32_t ReadUntilStable(CUSBPrinterCtrl& controller, T* out, Read read) {
  T first = *out;
  bool firstOk = read(&first);
  int32_t firstCode = QxuxResult(controller, firstOk);
  for (int32_t i = 0; i < kStableTries; ++i) {
    plat::Sleep(kStablePause);
    T second = *out;
    const bool secondOk = read(&second);
    const int32_t secondCode = QxuxResult(controller, secondOk);
    if (secondOk == firstOk && secondCode == firstCode && std::memcmp(&first, &second, sizeof(T)) == 0) {
      if (firstOk) *out = first;
      return firstCode;
    }
    first = second;
    firstOk = secondOk;
    firstCode = secondCode;
  }
  return Error_Something;
}

QX_PRINTCTL_END
