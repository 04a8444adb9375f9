/*
 * Keeps one PrinterInfo for each printer slot in the shared section, under the base class's lock,
 * which is named by the build profile's mutex and timeout. InitData resets every entry to "media
 * not read", SetPrinterInfo writes one slot through WithSection, and GetPrinterInfo reads the slot
 * that a record's usbNo names, without locking.
 */
#include "link/printer_info_list.h"

#include "link/qxddat_section.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

void InitPrinterInfo(PrinterInfo& info) {
  info = PrinterInfo{};
  // All fields are zeroed, then mediaType is set to -1, the "not read" mark.
  info.mediaType = -1;
}

CPrinterInfoList::CPrinterInfoList()
    : CSharedDataCtrl(BuildProfile::kPrinterInfoMutex.data(), BuildProfile::kPrinterInfoTimeout) {}

CPrinterInfoList::~CPrinterInfoList() = default;

void CPrinterInfoList::InitData() {
  QXDDAT* section = GetQxddat();
  // Does nothing while this process is not attached.
  if (section == nullptr) return;
  for (PrinterInfo& info : section->PrinterInfoTable) InitPrinterInfo(info);
}

bool CPrinterInfoList::SetPrinterInfo(int32_t usbNo, const PrinterInfo& info) {
  return WithSection(usbNo, [&](QXDDAT& section) {
    section.PrinterInfoTable[usbNo] = info;
    return true;
  });
}

bool CPrinterInfoList::GetPrinterInfo(const QXDIDinfo& idInfo, PrinterInfo& info) const {
  QXDDAT* section = GetQxddat();
  if (!IsUsbNo(idInfo.usbNo) || section == nullptr) return false;
  info = section->PrinterInfoTable[idInfo.usbNo];
  return true;
}

QX_PRINTCTL_END
