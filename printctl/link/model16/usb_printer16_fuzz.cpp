// Model 16's replies as they come off the in pipe: the number queries, the firmware text and the
// status. The first input byte chooses the query, the rest is what the printer answers.
#include <cstdlib>
#include <cstring>

#include "profile/build_exports.h"
#include "link/fuzz_reply_link.h"
#include "link/model16/usb_printer16.h"
#include "platform/testing/fuzz/fuzz_input.h"

namespace {

using qx::printctl::CUSBPrinter16;
using qx::printctl::CUSBPrinterCtrlBaseMtx;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qx::fuzzing::UsePrivateEnvironment();
  return 0;
}

// The first byte, taken modulo 6, picks the query. FuzzReplyLink serves the remaining bytes as the
// printer's replies.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::fuzzing::FuzzInput input(data, size);
  const uint8_t choice = input.Byte();
  qx::fuzzing::FuzzReplyLink<CUSBPrinterCtrlBaseMtx> link(input.Rest());
  CUSBPrinter16 printer;
  switch (choice % 6) {
    case 0: {
      int16_t value = 0;
      printer.GetMediaType(&link, &value);
      break;
    }
    case 1: {
      int16_t value = 0;
      printer.GetFreeBuffer(&link, &value);
      break;
    }
    case 2: {
      uint32_t value = 0;
      printer.GetTotalPrintCount(&link, &value);
      break;
    }
    case 3: {
      int16_t value = 0;
      printer.GetPaperRemain(&link, &value);
      break;
    }
    case 4: {
      uint8_t text[CUSBPrinter16::kFWInfoSize + 1];
      // A guard byte sits just past kFWInfoSize. The test aborts if GetFWInfo overwrites it, or if
      // it reports success without a terminator inside the text.
      text[CUSBPrinter16::kFWInfoSize] = 0x5A;
      const bool ok = printer.GetFWInfo(&link, text);
      if (text[CUSBPrinter16::kFWInfoSize] != 0x5A) std::abort();
      if (ok && std::memchr(text, 0, CUSBPrinter16::kFWInfoSize) == nullptr) std::abort();
      break;
    }
    case 5: {
      int32_t printing = -1;
      const int32_t code = printer.ReadStatus(&link, &printing);
      // ReadStatus must return exactly the stored last error. When it reports ready, `printing`
      // must be 0 or 1.
      if (code != printer.GetLastError()) std::abort();
      if (code == 0 && printing != 0 && printing != 1) std::abort();
      break;
    }
  }
  // Whatever query ran, the last error must be 0, 1, 202, 101, or one of the codes from 1000 to
  // 1230.
  if (printer.GetLastError() != 0 && printer.GetLastError() != 1 && printer.GetLastError() != 202 &&
      printer.GetLastError() != 101 && (printer.GetLastError() < 1000 || printer.GetLastError() > 1230)) {
    std::abort();
  }
  return 0;
}
