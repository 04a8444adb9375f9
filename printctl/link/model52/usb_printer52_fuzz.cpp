// Model 52's replies as they come off the in pipe: the serial number read from printer memory, media,
// job state, error information, job number, printer status and memory state, and the error numbers'
// codes. The first input byte chooses the request (and the serial buffer's length), the rest is what
// the printer answers.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "profile/build_exports.h"
#include "link/binary/usb_printer_binary_fuzz.h"
#include "link/fuzz_reply_link.h"
#include "link/model52/printer_error_table52.h"
#include "link/model52/usb_printer52.h"
#include "platform/testing/fuzz/fuzz_input.h"

namespace {

using qx::printctl::CUSBPrinter52;
using qx::printctl::CUSBPrinterCtrlBaseMtx;

// Whether `code` is one the error table can give, the code of a number it does not know included.
bool IsTableCode(int32_t code) {
  const auto& table = qx::printctl::PrinterErrorTable52;
  return code == 1109 ||
         std::any_of(table.begin(), table.end(), [code](const auto& row) { return row.result == code; });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qx::fuzzing::UsePrivateEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::fuzzing::FuzzInput input(data, size);
  const uint8_t choice = input.Byte();
  if (choice % 8 == 6) {
    // The code of any number is one of the table's.
    while (input.remaining() >= 2) {
      if (!IsTableCode(qx::printctl::PrinterErrorToErrorCode(input.Word()))) std::abort();
    }
    return 0;
  }
  qx::fuzzing::FuzzReplyLink<CUSBPrinterCtrlBaseMtx> link(input.Rest());
  link.SetPipes(CUSBPrinter52::kOutPipe, CUSBPrinter52::kInPipe);
  CUSBPrinter52 printer;
  switch (choice % 8) {
    case 0: {
      // The buffer's length runs from -1 to 14; the guard bytes around it must stay untouched.
      const int32_t length = (choice >> 3 & 15) - 1;
      char buffer[18];
      std::memset(buffer, 0x5A, sizeof buffer);
      const bool ok = printer.Get_iSerialNumber(&link, buffer + 2, length);
      if (length <= 0 && ok) std::abort();
      if (buffer[0] != 0x5A || buffer[1] != 0x5A) std::abort();
      for (int32_t i = 2 + (length > 0 ? length : 0); i < 18; ++i) {
        if (buffer[i] != 0x5A) std::abort();
      }
      // No more than the six characters of the serial number are ever taken.
      for (int32_t i = 2 + 6; i < 2 + length; ++i) {
        if (buffer[i] != 0) std::abort();
      }
      break;
    }
    case 1:
      qx::fuzzing::FuzzMediaReplies(printer, &link);
      break;
    case 2: {
      qx::printctl::PrinterJobStatus job{};
      if (printer.GetJobStatus(&link, choice, &job)) {
        if (!IsTableCode(job.jobError)) std::abort();
        int32_t code = -1;
        const bool ended = CUSBPrinter52::JobStatusToErrorCode(job, &code);
        if (!ended && code != 0) std::abort();
        if (ended && code != 1330 && code != 1331 && !IsTableCode(code)) std::abort();
      }
      break;
    }
    case 3:
      qx::fuzzing::FuzzErrorInfoAndJobNoReplies(printer, &link);
      break;
    case 4: {
      QXDStatusInfo status{-1, -1, -1, 12345};
      if (printer.GetPrinterStatus(&link, &status)) {
        const int32_t error = printer.GetLastError();
        if (status.printerStatus < 0 || status.printerStatus > 3) std::abort();
        if (status.detail < 0 || status.detail > 0xFFFF) std::abort();
        if (status.detail2 < 0 || status.detail2 > 0xFFFF) std::abort();
        if (error != 1011 && !IsTableCode(error)) std::abort();
        // A warning is reported only when the printer has no error, and carries its byte.
        if (error == 1011 && status.detail2 != 0x40 && status.detail2 != 0x80) std::abort();
      }
      if (status.reserved3 != 12345) std::abort();
      break;
    }
    case 5:
      qx::fuzzing::FuzzMemoryStatusReply(printer, &link, static_cast<int16_t>(choice * 7));
      break;
    default: {
      QXDStatusInfo status{};
      printer.GetPrinterStatus(&link, &status);
      qx::printctl::PrinterJobStatus job{};
      printer.GetJobStatus(&link, 0, &job);
      break;
    }
  }
  if (printer.HasTransferBuffer()) std::abort();
  return 0;
}
