// The oldest series' replies as a printer answers them: the status decoding and its ready judgement
// straight from the input, and the status reads, waits and information reads from the in pipe. The
// first two input bytes are the printer id and the request; the rest is what the printer answers.
#include <cstdlib>
#include <cstring>

#include "link/fuzz_reply_link.h"
#include "link/oldest/usb_printer_ctrl.h"
#include "platform/testing/fuzz/fuzz_input.h"

using qx::printctl::CUSBPrinterCtrl;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qx::fuzzing::UsePrivateEnvironment();
  return 0;
}

namespace {

bool IsKnownCode(int32_t code) {
  switch (code) {
    case 0: case 1: case 101: case 102: case 103: case 1001: case 1002: case 1003: case 1005: case 1006:
    case 1008: case 1011: case 1013: case 1014: case 1015: case 1016: case 1017:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::fuzzing::FuzzInput input(data, size);
  const int16_t printerID = static_cast<int16_t>(input.Byte() % 8);
  const uint8_t request = input.Byte();
  const auto replies = input.Rest();
  qx::fuzzing::FuzzReplyLink<CUSBPrinterCtrl> link(replies);
  link.printerID = printerID;

  switch (request % 10) {
    case 0: {
      const auto reply = qx::fuzzing::FuzzInput(replies.data(), replies.size()).Block<CUSBPrinterCtrl::kStatusSize>();
      const int32_t code = CUSBPrinterCtrl::ConvertStatus(reply.data());
      if (!IsKnownCode(code)) std::abort();
      CUSBPrinterCtrl::IsReadyStatus(printerID, reply.data(), code);
      if (CUSBPrinterCtrl::StageFromStatusChar(reply[7]) > 6) std::abort();
      break;
    }
    case 1:
      if (!IsKnownCode(link.ReadStatus(printerID))) std::abort();
      break;
    case 2:
      link.ReceiveStatus(printerID);
      if (!IsKnownCode(link.GetLastError())) std::abort();
      break;
    case 3:
      if (!IsKnownCode(link.ReadStableStatus(printerID))) std::abort();
      break;
    case 4:
      if (link.WaitStatusReady() && link.GetLastError() != 0 && link.GetLastError() != 103) std::abort();
      break;
    case 5: {
      int32_t count = -1;
      // Six digits of the printer's own; nibbles past 9 count as they stand.
      constexpr int32_t kLargest = 165 * 10000 + 165 * 100 + 165;
      if (link.GetTotalPrintCount(&count, printerID) && (count < 0 || count > kLargest)) std::abort();
      break;
    }
    case 6: {
      QXXPrinterNumber number;
      link.GetPrinterNumber(&number, printerID);
      break;
    }
    case 7: {
      QXXMediaIcInfo media;
      if (link.GetMediaIcInfo(&media, printerID) && (media.mediaIc < 0 || media.mediaIc > 255)) std::abort();
      break;
    }
    case 8: {
      QXXFWInfo fw;
      link.GetFWInfo(&fw, printerID);
      break;
    }
    default: {
      QXXPaperRest rest{static_cast<int16_t>(request - 128), 0, 0};
      link.WarningPaperRest(&rest);
      break;
    }
  }
  return 0;
}
