// What the 4k series' print waits read of a status block: whether the job's memory frame is free
// again (from the flags before and after its data went out and the printer's flags now), and the
// sheets printed so far.
#include <cstdlib>

#include "link/series4k/usb_printer_ctrl4k.h"
#include "platform/testing/fuzz/fuzz_input.h"

using qx::printctl::CUSBPrinterCtrl4k;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::fuzzing::FuzzInput input(data, size);
  while (input.remaining() > 0) {
    const uint16_t before = input.Word();
    const uint16_t after = input.Word();
    const uint8_t flags = input.Byte();
    const bool released = CUSBPrinterCtrl4k::IsFrameReleased(before, after, flags);
    // No frame held is free; both frames held never is.
    if ((flags & 0xC0) == 0 && !released) std::abort();
    if ((flags & 0xC0) == 0xC0 && released) std::abort();
  }
  CUSBPrinterCtrl4k ctrl(0);
  qx::fuzzing::FuzzInput sheets(data, size);
  ctrl.totalSheets = static_cast<int16_t>(sheets.Word());
  ctrl.remainingSheets = static_cast<int16_t>(sheets.Word());
  const int32_t printed = ctrl.GetPrintedCount();
  if (printed < 0 || printed > (ctrl.totalSheets < 0 ? 0 : ctrl.totalSheets)) std::abort();
  return 0;
}
