// Model 2600's replies as they come off the in pipe: serial number, media, job state, error
// information, job number, printer status and memory state. The first input byte chooses the request
// (and the serial buffer's length), the rest is what the printer answers.
#include <cstdlib>
#include <cstring>

#include "profile/build_exports.h"
#include "link/binary/usb_printer_binary_fuzz.h"
#include "link/fuzz_reply_link.h"
#include "link/model2600/usb_printer2600.h"
#include "platform/testing/fuzz/fuzz_input.h"

namespace {

using qx::printctl::CUSBPrinter2600;
using qx::printctl::CUSBPrinterCtrlBaseMtx;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qx::fuzzing::UsePrivateEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::fuzzing::FuzzInput input(data, size);
  const uint8_t choice = input.Byte();
  qx::fuzzing::FuzzReplyLink<CUSBPrinterCtrlBaseMtx> link(input.Rest());
  link.SetPipes(CUSBPrinter2600::kOutPipe, CUSBPrinter2600::kInPipe);
  CUSBPrinter2600 printer;
  switch (choice % 7) {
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
      break;
    }
    case 1:
      qx::fuzzing::FuzzMediaReplies(printer, &link);
      break;
    case 2: {
      qx::printctl::PrinterJobStatus job{};
      if (printer.GetJobStatus(&link, choice, &job)) {
        int32_t code = -1;
        const bool ended = CUSBPrinter2600::JobStatusToErrorCode(job, &code);
        if (!ended && code != 0) std::abort();
        if (code < 0 || code > 0xFFFF) std::abort();
      }
      break;
    }
    case 3:
      qx::fuzzing::FuzzErrorInfoAndJobNoReplies(printer, &link);
      break;
    case 4: {
      QXDStatusInfo status{-1, -1, -1, 12345};
      if (printer.GetPrinterStatus(&link, &status)) {
        if (status.printerStatus < 0 || status.printerStatus > 3) std::abort();
        if (status.detail < 0 || status.detail > 0xFFFF) std::abort();
        // A warning is reported only when the printer has no error.
        if (status.detail2 != -1 && printer.GetLastError() != 1011) std::abort();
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
