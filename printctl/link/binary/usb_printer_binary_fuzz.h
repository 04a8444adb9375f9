// What the fuzz harnesses of the binary command sets (models 2600 and 52) share: the replies both read
// alike, each over the harness's reply link. A broken expectation aborts.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "profile/build_exports.h"
#include "link/binary/usb_printer_binary.h"
#include "link/usb_printer_ctrl_base_mtx.h"

namespace qx::fuzzing {

// The media type and the sheets left: untouched fields stay, the values fit their bytes.
template <class Printer>
void FuzzMediaReplies(Printer& printer, printctl::CUSBPrinterCtrlBaseMtx* link) {
  QX4MediaInfo media{-7, 7, 77};
  if (printer.GetMediaType(link, &media) && (media.mediaType < 0 || media.mediaType > 255)) std::abort();
  if (media.reserved != 77) std::abort();
  QX4PaperRemain remain{};
  if (printer.GetMediaInfo(link, &remain) && remain.restState != 0) std::abort();
}

// The error information, then the printer's next job number.
template <class Printer>
void FuzzErrorInfoAndJobNoReplies(Printer& printer, printctl::CUSBPrinterCtrlBaseMtx* link) {
  printctl::PrinterErrorInfo info;
  printer.GetPrinterErrorInfo(link, &info);
  int32_t jobNo = -1;
  if (printer.GetJobNoFromPrinter(link, &jobNo) && (jobNo < 0 || jobNo > 0xFFFF)) std::abort();
}

// The memory check of a print of `width` pixels.
template <class Printer>
void FuzzMemoryStatusReply(Printer& printer, printctl::CUSBPrinterCtrlBaseMtx* link, int16_t width) {
  QXAPrinterParams params{};
  QXAImageEffectParams effect{};
  params.printPixel[0] = width;
  printctl::MemoryStatus memory{};
  printer.GetMemoryStatus(link, &params, &effect, &memory);
}

}  // namespace qx::fuzzing
