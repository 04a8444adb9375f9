/*
 * Answers the print checks from the shared printer information list. PrinterInfoOf copies a slot's
 * record, or the initial value when the slot is outside 0 to kPrinterSlots-1 or the read fails.
 * Both predicates then test bits and bytes of that copy.
 */
#include "link/second/printer_info_predicates.h"

#include "link/link_globals.h"
#include "link/printer_info_list.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint8_t kMatteBackInfo = 64;

}  // namespace

PrinterInfo PrinterInfoOf(int32_t usbNo) {
  PrinterInfo info;
  InitPrinterInfo(info);
  QXDIDinfo id{};
  id.usbNo = static_cast<int16_t>(usbNo);
  if (usbNo < 0 || usbNo >= kPrinterSlots || !g_printerInfoList.GetPrinterInfo(id, info)) InitPrinterInfo(info);
  return info;
}

bool CanPrint_MultiPanel(int32_t usbNo) { return IsBit7Set(PrinterInfoOf(usbNo).printerCode01); }

bool CanPrint_MatteOP(int32_t usbNo, int32_t* error) {
  const PrinterInfo info = PrinterInfoOf(usbNo);
  int32_t result = 0;
  // A media type still unset skips both checks, so the result stays 0.
  if (!IsPrinterInfoUnset(info.mediaType)) {
    if ((info.printerCode01 & kMatteCodeBit) == 0) {
      result = kErrorMatteNotSupported;
    } else if (info.mediaBackInfo < kMatteBackInfo) {
      result = kErrorMatteMediaNotSupported;
    }
  }
  if (error != nullptr) *error = result;
  return result == 0;
}

QX_PRINTCTL_END
