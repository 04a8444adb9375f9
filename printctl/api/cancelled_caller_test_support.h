// A caller's thread cancelled while it is in an export, waiting in a transfer to the printer or at any
// moment of the call, as an application's watchdog cancels a stuck worker. A cancel that acted inside
// the library would end the process or leave the printer claimed, so each case runs in a child, which
// reports what it saw as its exit code.
// Included by one test file of each test program, which registers the bodies once.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "api/library_test_fixture.h"
#include "engines/engine_test_support.h"
#include "engines/job_completion_test_support.h"
#include "profile/build_exports.h"
#include "platform/testing/cancelled_thread.h"
#include "platform/testing/child_process.h"
#include "sim/device_function.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {

// What the child saw, as the bits of its exit code (0: all was sound).
enum CancelledCallerFault : int {
  kCancelledCallerUnwound = 1,       // the cancel acted inside the export: it never returned
  kCancelledCallerNotCancelled = 2,  // the thread ended, but not through its cancel
  kCancelledCallerNotListed = 4,     // a later search does not list the printer
  kCancelledCallerPrintRefused = 8,  // a later print is refused
  kCancelledCallerPrintFailed = 16,  // a later print's job does not end with 0, or a job never ends
  kCancelledCallerNotHeld = 32,      // the thread did not start, or the parent never saw its call held
};

// The faults of a child's exit code, for a failure message; an abort shows as 134.
inline std::string DescribeCancelledCaller(int code) {
  static const std::pair<int, const char*> kFaults[] = {
      {kCancelledCallerUnwound, "the cancel unwound the export"},
      {kCancelledCallerNotCancelled, "the thread did not end through its cancel"},
      {kCancelledCallerNotListed, "a later search does not list the printer"},
      {kCancelledCallerPrintRefused, "a later print is refused"},
      {kCancelledCallerPrintFailed, "a later print's job failed"},
      {kCancelledCallerNotHeld, "the call was never held"}};
  if (code < 0 || code >= 64) return "the child ended otherwise (an abort ends it with 134)";
  std::string text;
  for (const auto& [bit, what] : kFaults) {
    if ((code & bit) != 0) text += std::string(text.empty() ? "" : "; ") + what;
  }
  return text;
}

// The printer and the records of the child's prints.
struct CancelledCallerPrinter {
  int16_t usbNo;
  int16_t printerID;
  uint32_t paramsVersion;
  uint32_t effectVersion;  // 0: no effect record
  std::string serial;      // as the search lists it
};

inline std::vector<ChildArg> CancelledCallerArgs(const CancelledCallerPrinter& p) {
  return {p.usbNo, p.printerID, p.paramsVersion, p.effectVersion, p.serial};
}

inline CancelledCallerPrinter CancelledCallerPrinterOf(const std::vector<std::string>& args) {
  return {static_cast<int16_t>(ArgNumber(args, 0)), static_cast<int16_t>(ArgNumber(args, 1)),
          static_cast<uint32_t>(ArgNumber(args, 2)), static_cast<uint32_t>(ArgNumber(args, 3)), args.at(4)};
}

inline bool CancelledCallerListed(const std::string& serial) {
  std::vector<QXDIDinfo> records(32);
  uint32_t needed = 0, count = 0;
  const int32_t result = QXUXSearchPrinters(records.data(), static_cast<uint32_t>(records.size() * sizeof(QXDIDinfo)),
                                            &needed, &count);
  if (result != Error_NoError) return false;
  for (uint32_t i = 0; i < count && i < records.size(); ++i) {
    if (std::string(records[i].serialNo, 6) == serial) return true;
  }
  return false;
}

inline int32_t CancelledCallerPrint(const CancelledCallerPrinter& p, int32_t jobNo) {
  QXDIDinfo record{};
  record.usbNo = p.usbNo;
  record.printerID = p.printerID;
  const QXAPrinterParams params = PrinterParams(p.paramsVersion, 240, 160);
  QXAImageEffectParams effect = DefaultEffect(p.effectVersion);
  effect.overcoatMode = -1;
  CallerBand image(240, 160, 240 * 3);
  return QXUASendImagePrint(&params, &image.band, p.effectVersion != 0 ? &effect : nullptr, 0,
                            &Completions::Callback, jobNo, &record);
}

// Real milliseconds a step of the child or the parent may take.
constexpr int kCancelledCallerStepMs = 30000;

// After the cancelled calls: a search lists the printer, and a print (when `prints`) is taken and its
// job ends with 0.
inline int CheckPrinterAfterCancel(const CancelledCallerPrinter& printer, bool prints) {
  int faults = 0;
  if (!CancelledCallerListed(printer.serial)) faults |= kCancelledCallerNotListed;
  if (prints) {
    Completions::Clear();
    if (CancelledCallerPrint(printer, 2) != Error_NoError) {
      faults |= kCancelledCallerPrintRefused;
    } else if (!Completions::WaitFor(1) || !JobThreadsEnd() || Completions::Jobs().back().errCode != Error_NoError ||
               Completions::Jobs().back().jobId != 2) {
      faults |= kCancelledCallerPrintFailed;
    }
  }
  return faults;
}

// Runs `call` on a thread, cancels it once the parent tells that the call is held in its transfer,
// and then asks the printer again.
inline int CancelInHeldCall(const std::vector<std::string>& args, void (*call)(const CancelledCallerPrinter&),
                            bool prints) {
  AttachLibrary();
  QXUXInit();
  const CancelledCallerPrinter printer = CancelledCallerPrinterOf(args);
  Signal held = Signal::FromArg(args.at(5));
  CancelledThread caller([&] { call(printer); });
  if (!caller.started() || !held.WaitFor(kCancelledCallerStepMs)) return kCancelledCallerNotHeld;
  caller.Cancel();
  int faults = 0;
  if (!caller.JoinEndedByCancel()) faults |= kCancelledCallerNotCancelled;
  if (!caller.callReturned()) faults |= kCancelledCallerUnwound;
  // A job the held call may have started ends first.
  if (!JobThreadsEnd()) faults |= kCancelledCallerPrintFailed;
  return faults | CheckPrinterAfterCancel(printer, prints);
}

QX_CHILD_BODY(CancelsASearchHeldInATransfer) {
  return CancelInHeldCall(
      args, [](const CancelledCallerPrinter& p) { CancelledCallerListed(p.serial); }, false);
}

QX_CHILD_BODY(CancelsAPrintHeldInATransfer) {
  return CancelInHeldCall(
      args, [](const CancelledCallerPrinter& p) { CancelledCallerPrint(p, 1); }, true);
}

// Calls again and again, each time on a thread cancelled a little later into the call than the time
// before, from its start to past its end: wherever the cancel comes, the call returns and the thread
// then ends through it. Then, as above, the printer is listed and prints.
inline int CancelAtEveryMoment(const std::vector<std::string>& args, void (*call)(const CancelledCallerPrinter&),
                               int moments, bool prints) {
  AttachLibrary();
  QXUXInit();
  const CancelledCallerPrinter printer = CancelledCallerPrinterOf(args);
  const auto start = std::chrono::steady_clock::now();
  call(printer);
  if (!JobThreadsEnd()) return kCancelledCallerPrintFailed;
  const auto span = std::chrono::steady_clock::now() - start;
  int faults = 0;
  for (int i = 0; i < moments; ++i) {
    CancelledThread caller([&] { call(printer); });
    if (!caller.started()) return kCancelledCallerNotHeld;
    // The last tenth of the moments come after the call's end.
    std::this_thread::sleep_for(span * i * 9 / (moments * 10));
    caller.Cancel();
    if (!caller.JoinEndedByCancel()) faults |= kCancelledCallerNotCancelled;
    if (!caller.callReturned()) faults |= kCancelledCallerUnwound;
    if (!JobThreadsEnd()) faults |= kCancelledCallerPrintFailed;
  }
  return faults | CheckPrinterAfterCancel(printer, prints);
}

QX_CHILD_BODY(CancelsSearchesAtEveryMoment) {
  return CancelAtEveryMoment(
      args, [](const CancelledCallerPrinter& p) { CancelledCallerListed(p.serial); }, 200, false);
}

QX_CHILD_BODY(CancelsPrintsAtEveryMoment) {
  return CancelAtEveryMoment(
      args, [](const CancelledCallerPrinter& p) { CancelledCallerPrint(p, 1); }, 50, true);
}

// One way of cancelling a caller: the child body that does it, and whether its call is held in a
// transfer to the printer while it is cancelled.
struct CancelledCallerCase {
  const char* name;
  const char* body;
  bool held;
};

inline const CancelledCallerCase kCancelledCallerCases[] = {
    {"SearchHeldInATransfer", "CancelsASearchHeldInATransfer", true},
    {"PrintHeldInATransfer", "CancelsAPrintHeldInATransfer", true},
    {"SearchAtEveryMoment", "CancelsSearchesAtEveryMoment", false},
    {"PrintAtEveryMoment", "CancelsPrintsAtEveryMoment", false},
};

inline std::string CancelledCallerCaseName(const ::testing::TestParamInfo<size_t>& info) {
  return kCancelledCallerCases[info.param].name;
}

// Runs the case's child on `printer`; the child's exit code. A held call's first request to `device`
// is left unanswered for a few seconds, and the child is told once its call waits in it.
inline int RunCancelledCaller(const CancelledCallerCase& c, const CancelledCallerPrinter& printer,
                              sim::DeviceFunction& device) {
  if (!c.held) return RunInChild(c.body, CancelledCallerArgs(printer));
  device.InjectFault({sim::FaultKind::NoReply, sim::kOnTransfers, 1});
  // Long enough for the child to cancel while its call waits, short enough that the call then returns.
  ScopedEnv bound("QX_USB_TRANSFER_TIMEOUT_MS", "300000");
  Signal held;
  std::vector<ChildArg> args = CancelledCallerArgs(printer);
  args.emplace_back(held);
  ChildProcess child(c.body, args);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCancelledCallerStepMs);
  while (device.faultHits() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (device.faultHits() != 0) held.Notify();
  const int code = child.Wait();
  device.ClearFaults();
  return code;
}

}  // namespace qx::testing
