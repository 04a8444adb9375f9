// The printers linked to a sorter.
#include <cstring>
#include <vector>

#include "api/export_call.h"
#include "api/library_globals.h"
#include "profile/build_exports.h"
#include "link/usb_no.h"
#include "platform/cancel_deferral.h"

QX_API int32_t QX_CALL PSSearchSorterPrinters(int16_t* pUsbNo, uint32_t infoSize, uint32_t* SizeNeeded,
                                              int32_t* infoNum, const int16_t* pSorterUsbNo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  if (SizeNeeded == nullptr || infoNum == nullptr || pSorterUsbNo == nullptr) return Error_FuncParamError;
  std::vector<int16_t> linked;
  // Scans every printer slot, so results come in slot order; for example, slots 2 and 6 linked to
  // sorter 5 give {2, 6}.
  for (int16_t usbNo = 0; usbNo < kPrinterSlots; ++usbNo) {
    QXDIDinfo printer{};
    printer.usbNo = usbNo;
    QXDIDinfo sorter{};
    // Only a printer with a link counts: an unlinked one reads -1, which is no sorter's slot.
    if (g_connectPSInfoList.GetConnectPSInfo(printer, sorter) && sorter.usbNo == *pSorterUsbNo) {
      linked.push_back(usbNo);
    }
  }
  if (linked.empty()) {
    *SizeNeeded = 0;
    *infoNum = 0;
    return Error_DeviceNotFound;
  }
  *infoNum = static_cast<int32_t>(linked.size());
  *SizeNeeded = static_cast<uint32_t>(linked.size() * sizeof(int16_t));
  // Size and count are already written at this point, so infoSize 0 asks for the size and gets 1.
  if (infoSize < *SizeNeeded) return Error_Something;
  // A null list is refused only once the size fits.
  if (pUsbNo == nullptr) return Error_FuncParamError;
  // Zeroes the whole buffer first, so 8 bytes for two printers end as {2, 6, 0, 0}.
  std::memset(pUsbNo, 0, infoSize);
  std::memcpy(pUsbNo, linked.data(), *SizeNeeded);
  return Error_NoError;
}
