// The print-out and memory commands of the 4k series.
#include "link/model_tables.h"
#include "link/series4k/usb_printer_ctrl4k.h"

QX_PRINTCTL_BEGIN

bool CUSBPrinterCtrl4k::SendPrintLetter(uint8_t letter) {
  // Returns false and writes nothing unless the out pipe is open.
  if (!NeedsOutPipe()) return false;
  // Model 151's letter 'G' makes this frame 1B 50 47 00.
  const uint8_t frame[] = {kEsc, 'P', letter, 0x00};
  return WriteCommand(frame, sizeof(frame));
}

// Ids with no letter, such as 181 or 1000, still send the frame with letter 0x00.
bool CUSBPrinterCtrl4k::PrintOut_4k(int16_t id) { return SendPrintLetter(GetPrintOutLetter(id)); }

bool CUSBPrinterCtrl4k::MemoryClear() {
  if (!NeedsOutPipe()) return false;
  const uint8_t frame[] = {kEsc, 'Z', 'C', 0x00};
  return WriteCommand(frame, sizeof(frame));
}

bool CUSBPrinterCtrl4k::ReleaseMemory() {
  if (!NeedsOutPipe()) return false;
  const uint8_t frame[] = {kEsc, 'D'};
  return WriteCommand(frame, sizeof(frame));
}

QX_PRINTCTL_END
