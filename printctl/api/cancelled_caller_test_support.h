// A caller's thread cancelled while an export waits in a transfer to the printer, as an application's
// watchdog cancels a stuck worker. A cancel that acted inside the library would end the process or
// leave the printer claimed, so each case runs in a child, which reports what it saw as its exit code.
// Included by one test file of each test program, which registers the bodies once.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/library_test_fixture.h"
#include "engines/engine_test_support.h"
#include "engines/job_completion_test_support.h"
#include "fendral.h"
#include "platform/testing/cancelled_thread.h"
#include "platform/testing/child_process.h"
#include "sim/device_function.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {

// The child's exit codes.
enum CancelledCallerCode : int {
  kCancelledCallerSound = 0,
  kCancelledCallerNoThread = 1,     // the caller's thread could not be started
  kCancelledCallerNeverHeld = 2,    // the parent never saw the call held in its transfer
  kCancelledCallerUnwound = 3,      // the cancel acted inside the export: it never returned
  kCancelledCallerNotCancelled = 4, // the thread ended, but not through its cancel
  kCancelledCallerNotListed = 5,    // a later search does not list the printer
  kCancelledCallerPrintRefused = 6, // a later print is refused
  kCancelledCallerPrintFailed = 7,  // a later print's job does not end with 0
};

inline const char* DescribeCancelledCaller(int code) {
  switch (code) {
    case kCancelledCallerSound: return "sound";
    case kCancelledCallerNoThread: return "the caller's thread did not start";
    case kCancelledCallerNeverHeld: return "the call was never held";
    case kCancelledCallerUnwound: return "the cancel unwound the export";
    case kCancelledCallerNotCancelled: return "the thread did not end through its cancel";
    case kCancelledCallerNotListed: return "a later search does not list the printer";
    case kCancelledCallerPrintRefused: return "a later print is refused";
    case kCancelledCallerPrintFailed: return "a later print's job failed";
    default: return "the child ended otherwise (an abort is 134)";
  }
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

// Runs `call` on a thread, cancels it once the parent tells that the call is held in its transfer,
// and then asks the printer again: a search lists it, and a print (when `prints`) is taken and ends
// with 0.
inline int CancelInHeldCall(const std::vector<std::string>& args, void (*call)(const CancelledCallerPrinter&),
                            bool prints) {
  AttachLibrary();
  QXUXInit();
  const CancelledCallerPrinter printer = CancelledCallerPrinterOf(args);
  Signal held = Signal::FromArg(args.at(5));
  CancelledThread caller([&] { call(printer); });
  if (!caller.started()) return kCancelledCallerNoThread;
  if (!held.WaitFor(kCancelledCallerStepMs)) return kCancelledCallerNeverHeld;
  caller.Cancel();
  const bool endedByCancel = caller.JoinEndedByCancel();
  if (!caller.callReturned()) return kCancelledCallerUnwound;
  if (!endedByCancel) return kCancelledCallerNotCancelled;
  // A job the held call may have started ends first.
  if (!JobThreadsEnd()) return kCancelledCallerPrintFailed;
  if (!CancelledCallerListed(printer.serial)) return kCancelledCallerNotListed;
  if (prints) {
    Completions::Clear();
    if (CancelledCallerPrint(printer, 2) != Error_NoError) return kCancelledCallerPrintRefused;
    if (!Completions::WaitFor(1) || !JobThreadsEnd()) return kCancelledCallerPrintFailed;
    const CompletedJob job = Completions::Jobs().back();
    if (job.errCode != Error_NoError || job.jobId != 2) return kCancelledCallerPrintFailed;
  }
  return kCancelledCallerSound;
}

QX_CHILD_BODY(CancelsASearchHeldInATransfer) {
  return CancelInHeldCall(
      args, [](const CancelledCallerPrinter& p) { CancelledCallerListed(p.serial); }, false);
}

QX_CHILD_BODY(CancelsAPrintHeldInATransfer) {
  return CancelInHeldCall(
      args, [](const CancelledCallerPrinter& p) { CancelledCallerPrint(p, 1); }, true);
}

// Starts the child `body` on `printer`, holds the first request to `device` unanswered for a few
// seconds, and tells the child once its call waits in it; the child's exit code.
inline int RunCancelledCaller(const char* body, const CancelledCallerPrinter& printer, sim::DeviceFunction& device) {
  device.InjectFault({sim::FaultKind::NoReply, sim::kOnTransfers, 1});
  // Long enough for the child to cancel while its call waits, short enough that the call then returns.
  ScopedEnv bound("QX_USB_TRANSFER_TIMEOUT_MS", "300000");
  Signal held;
  std::vector<ChildArg> args = CancelledCallerArgs(printer);
  args.emplace_back(held);
  ChildProcess child(body, args);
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
