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
#include "profile/build_exports.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "sim/device_function.h"
#include "sim/fault.h"
#include "sim/series4k/family4k.h"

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

// The records the cases of the 4-series road name: the printer's, its slot past the printer slots and
// negative, a model without the 4-series capability, and another 4k model at the printer's slot.
struct OlderRoadRecords {
  OlderRoadRecords(const QXDIDinfo& record, int16_t notCapableID, int16_t otherModelID)
      : printer(record),
        tooLarge{32, record.printerID, {}, 0},
        negative{-1, record.printerID, {}, 0},
        notCapable{record.usbNo, notCapableID, {}, 0},
        otherModel{record.usbNo, otherModelID, {}, 0} {}
  QXDIDinfo printer, tooLarge, negative, notCapable, otherModel;
};

// Every way both exports can end on the 4-series road, for the switches `params`.
inline std::vector<StepCase> OlderRoadStepCases(const OlderRoadRecords& r, const QX4PrinterParams2& params) {
  const std::string refused = "Error_FuncParamError";
  const std::string notSupported = "Error_NotSupported";
  const std::string notCapable = "Not Supported [printerID:" + std::to_string(r.notCapable.printerID) + "]";
  return {
      {"pIDInfo null", false, nullptr, Arrange::kNothing, {201, "CheckParam NG [pIDInfo:0]", refused},
       {201, "CheckParam NG [setP2:" + PointerText(&params) + ", pIDInfo:0]", refused}},
      {"the record null", true, &r.printer, Arrange::kNothing,
       {201, "CheckParam NG [pStInfo:0, pIDInfo:" + PointerText(&r.printer) + "]", refused},
       {201, "CheckParam NG [setP2:0, pIDInfo:" + PointerText(&r.printer) + "]", refused}},
      {"usbNo 32", false, &r.tooLarge, Arrange::kNothing,
       {201, "usbNo > MAX_USBPRINTERNO [usbNo:32, MAX:31]", refused},
       {201, "usbNo > MAX_USBPRINTERNO [usbNo:32, MAX:31]", refused}},
      {"usbNo -1", false, &r.negative, Arrange::kNothing,
       {201, "usbNo > MAX_USBPRINTERNO [usbNo:-1, MAX:31]", refused},
       {201, "usbNo > MAX_USBPRINTERNO [usbNo:-1, MAX:31]", refused}},
      {"no capability", false, &r.notCapable, Arrange::kNothing, {1018, notCapable, notSupported},
       {1018, notCapable, notSupported}},
      {"the port held", false, &r.printer, Arrange::kPortHeld, {104, "OpenPort NG", "104"},
       {104, "OpenPort NG", "104"}},
      {"another model", false, &r.otherModel, Arrange::kNothing, {201, "CheckIdInfo462 NG", refused},
       {201, "CheckIdInfo462 NG", refused}},
      {"writes fail", false, &r.printer, Arrange::kWritesFail, {101, "ReadStatus NG", "101"},
       {101, "SendPrinterParams2 NG", "101"}},
      {"a printer error", false, &r.printer, Arrange::kPrinterError, {1002, "ReadStatus NG", "1002"},
       {0, "", "Error_NoError"}},
      {"success", false, &r.printer, Arrange::kNothing, {0, "", "0", {0, 8, 9, 10}}, {0, "", "Error_NoError"}},
  };
}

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
