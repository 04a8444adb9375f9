// The printer search's identification of a 23-family device: which member it is, its serial number,
// its decks' media and the extra bytes the search keeps.
#include <cstring>

#include "engines/family23/dll_func23.h"
#include "engines/family23/dual_deck_listing.h"
#include "link/printer_info_list.h"

QX_PRINTCTL_BEGIN

int32_t CDllFunc23::GetKAIDinfo(QXDIDinfo* pIDInfo, PrinterInfo* printerInfo) {
  if (pIDInfo == nullptr) return Error_FuncParamError;
  pIDInfo->mediaType = kNoMedia;
  std::memset(pIDInfo->serialNo, 0, sizeof pIDInfo->serialNo);

  CUSBPrinterCtrlBaseMtx link(pIDInfo->usbNo);  // out pipe 1, in pipe 2
  CUSBPrinter23 command;
  PrinterInfoBlock23 info{};
  if (const int32_t result = GetPrinterInfo(&link, &command, 0, &info, 0, true); result != Error_NoError) {
    pIDInfo->printerID = 0;
    return result;
  }
  pIDInfo->printerID = GetPrinterIDFromInfo(&info);
  if (pIDInfo->printerID == -1) return Error_NoError;

  SetPrinterModel(pIDInfo->printerID);
  GetSerialNumber(info, pIDInfo->serialNo, sizeof pIDInfo->serialNo);
  const uint8_t deck1Media = GetDeckMediaType(info, 1);
  if (IsDualUnit()) {
    // Listed as three records, each deck gets its own byte back (ExpandDualDeckIDInfo).
    pIDInfo->mediaType = static_cast<uint16_t>(GetDeckMediaType(info, 2) << 8 | deck1Media);
  } else {
    pIDInfo->mediaType = deck1Media == kNoMediaByte ? kNoMedia : deck1Media;
  }
  if (printerInfo != nullptr) {
    uint8_t extra[PrinterInfoBlock23::kInfoExtraSize];
    GetInfoExtra(info, extra, sizeof extra);
    std::memcpy(&printerInfo->extraInfo, extra, sizeof printerInfo->extraInfo);
    printerInfo->flags = extra[2];
  }
  return Error_NoError;
}

QX_PRINTCTL_END
