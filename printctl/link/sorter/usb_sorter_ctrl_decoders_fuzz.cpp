// Sorter replies of any content through the library's decoders: nothing may read past the 8-byte
// reply or crash, and a reply the decoder takes has every field in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "link/sorter/usb_sorter_ctrl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using qx::printctl::CUSBSorterCtrl;
  if (size < CUSBSorterCtrl::kReplySize) return 0;
  uint8_t reply[CUSBSorterCtrl::kReplySize];
  std::memcpy(reply, data, sizeof reply);

  PSSorterStatus status{};
  if (CUSBSorterCtrl::DecodeSorterStatus(reply, &status)) {
    if (status.level < 1 || status.level > 3 || status.setting < 0 || status.setting > 3 ||
        status.orderState < 0 || status.orderState > 2) {
      std::abort();
    }
  }
  int32_t code = 0;
  if (CUSBSorterCtrl::SorterErrorToErrorCode(reply[7], &code) && code != 0 && (code < 2111 || code > 2185)) {
    std::abort();
  }
  PSSorterJobStatus entry{};
  CUSBSorterCtrl::DecodeJobStatus(reply, &entry);
  if (CUSBSorterCtrl::JobStateToErrorCode(entry.detail, &code) && code > 1 && (code < 2011 || code > 2032)) {
    std::abort();
  }
  return 0;
}
