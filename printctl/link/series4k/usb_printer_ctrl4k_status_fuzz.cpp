// The 4k series' status block as a printer answers it: both decoders straight from the block, and
// the status and memory reads from the in pipe. The first two input bytes are the model (which
// picks the decoder) and the request; the rest is what the printer answers.
#include <cstdlib>

#include "link/fuzz_reply_link.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "platform/testing/fuzz/fuzz_input.h"

using qx::printctl::CUSBPrinterCtrl4k;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qx::fuzzing::UsePrivateEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::fuzzing::FuzzInput input(data, size);
  const uint8_t model = input.Byte();
  const uint8_t request = input.Byte();
  qx::fuzzing::FuzzReplyLink<CUSBPrinterCtrl4k> link(input.Rest());
  link.printerID = model;

  if (request & 1) {
    const auto block = qx::fuzzing::FuzzInput(data, size).Block<CUSBPrinterCtrl4k::kInfoBlockSize>();
    int32_t state = -1;
    CUSBPrinterCtrl4k::ConvertStatusA(block.data(), &state);
    if (state < 0 || state > 3) std::abort();
    CUSBPrinterCtrl4k::ConvertStatusB(block.data(), &state);
    if (state < 0 || state > 1) std::abort();
    CUSBPrinterCtrl4k::IsPrintingStage(static_cast<char>(block[6]));
  } else if (request & 2) {
    uint16_t flags = 0xFFFF;
    if (link.GetMemoryStatusData(&flags) && flags > 0xFF) std::abort();
  } else {
    int32_t state = -1;
    const int32_t code = link.ReadStatus(&state);
    if (code != link.GetLastError()) std::abort();
  }
  return 0;
}
