// The log lines of the status and switch exports (QXU4CheckPrinter, QXU4SetPrintParameter2), which both
// builds write step by step: the texts of their records, and a table of the ways a call can end run
// against a 4k printer on the simulator.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "api/library_globals.h"
#include "fendral.h"
#include "link/usb_printer_ctrl4k.h"
#include "sim/device_function.h"
#include "sim/family4k.h"
#include "sim/fault.h"

namespace qx::testing::query_log_lines {

using Lines = std::vector<std::string>;

inline std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Printf(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

inline std::string IdText(const QXDIDinfo* r) {
  if (r == nullptr) return "NULL";
  return Printf("usbNo:%d, printerID:%d, serialNo:%.6s, mediaType:%d", r->usbNo, r->printerID, r->serialNo,
                r->mediaType);
}

// The build names the status record's third field in its log.
inline std::string StatusText(const QXDStatusInfo* s) {
  if (s == nullptr) return "NULL";
  return Printf("printerStatus:%d, detail:%d, %s:%d, reserved3:%d", s->printerStatus, s->detail,
                printctl::BuildProfile::kStatusField3Label.data(), s->detail2, s->reserved3);
}

inline std::string Params2Text(const QX4PrinterParams2* p) {
  if (p == nullptr) return "NULL";
  return Printf("flags1:%d, reserved1:%d, mechaPreFeed:%d, jobResume:%d, TransferOnPrinting:%d", p->flags1,
                p->reserved1, p->mechaPreFeed, p->jobResume, p->TransferOnPrinting);
}

inline std::string PointerText(const void* p) { return std::to_string(reinterpret_cast<intptr_t>(p)); }

// How a case arranges the printer before the call.
enum class Arrange { kNothing, kPortHeld, kWritesFail, kPrinterError };

// What one export gives and logs in a case: its result, the text after "<name> Error : " of its
// TRACE line (none when empty) and the text in the END line's brackets.
struct Outcome {
  int32_t result;
  std::string trace;
  std::string end;
  QXDStatusInfo statusAfter{};  // QXU4CheckPrinter's record after a success
};

// The lines of one call of an export in the step style: START, the records, the failed step's TRACE
// line, END, and what follows it.
inline Lines ExpectedLines(const std::string& name, const Lines& records, const Outcome& o, const Lines& after) {
  Lines lines{"[I]" + name + " >> START >>\r\n"};
  lines.insert(lines.end(), records.begin(), records.end());
  if (!o.trace.empty()) lines.push_back("[T]" + name + " Error : " + o.trace + "\r\n");
  lines.push_back("[E]" + name + " << END << [" + o.end + "]\r\n");
  lines.insert(lines.end(), after.begin(), after.end());
  return lines;
}

// One way both exports can end.
struct StepCase {
  const char* what;
  bool firstNull;  // pStInfo or setP2
  const QXDIDinfo* record;
  Arrange arrange;
  Outcome check;
  Outcome set;
};

// The 4k printer the cases arrange, and the test's log.
struct StepLogPrinter {
  std::shared_ptr<sim::DeviceFunction> device;
  std::shared_ptr<sim::Family4k> family;
  int16_t usbNo;
  std::function<void()> clearLog;
  std::function<Lines()> logMessages;
};

// Calls both exports in each case with the status record `statusIn` and the switches `params`, and
// expects their lines.
inline void ExpectStepLogLines(const StepLogPrinter& printer, std::span<const StepCase> cases,
                               const QXDStatusInfo& statusIn, const QX4PrinterParams2& params) {
  std::unique_ptr<printctl::CUSBPrinterCtrl4k> holder;
  const auto arrange = [&](Arrange a) {
    printer.device->ClearFaults();
    holder.reset();
    printer.family->SetStatus(a == Arrange::kPrinterError ? sim::Status4k{.errorB = 0x01} : sim::Status4k{});
    if (a == Arrange::kPortHeld) {
      holder = std::make_unique<printctl::CUSBPrinterCtrl4k>(printer.usbNo);
      ASSERT_TRUE(holder->OpenPort(printctl::g_interfaceName.load()));
    }
    if (a == Arrange::kWritesFail) printer.device->InjectFault({sim::FaultKind::FailedTransfer, sim::kOnWrite});
  };

  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string idLine = "[I]    [pIDInfo] " + IdText(c.record) + "\r\n";

    arrange(c.arrange);
    QXDStatusInfo status = statusIn;
    printer.clearLog();
    EXPECT_EQ(c.check.result, QXU4CheckPrinter(c.firstNull ? nullptr : &status, c.record));
    Lines again;
    if (c.check.result == Error_NoError) {
      again = {"[I]    [pStInfo] " + StatusText(&c.check.statusAfter) + "\r\n", idLine};
    }
    EXPECT_EQ(ExpectedLines("QXU4CheckPrinter",
                            {"[I]    [pStInfo] " + StatusText(c.firstNull ? nullptr : &statusIn) + "\r\n", idLine},
                            c.check, again),
              printer.logMessages());

    arrange(c.arrange);
    printer.clearLog();
    const QX4PrinterParams2* paramsArg = c.firstNull ? nullptr : &params;
    EXPECT_EQ(c.set.result, QXU4SetPrintParameter2(paramsArg, c.record));
    EXPECT_EQ(ExpectedLines("QXU4SetPrintParameter2", {"[I]    [setP2] " + Params2Text(paramsArg) + "\r\n", idLine},
                            c.set, {}),
              printer.logMessages());
  }
  arrange(Arrange::kNothing);
}

}  // namespace qx::testing::query_log_lines
