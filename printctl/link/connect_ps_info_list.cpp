/*
 * Keeps one sorter link per printer slot in the shared section. InitData marks every entry as
 * unlinked, with usbNo -1 and printerID 0. SetConnectPSInfo writes one entry through WithSection
 * under the list's mutex. GetConnectPSInfo reads one entry without locking.
 */
#include "link/connect_ps_info_list.h"

#include <cstring>

#include "link/qxddat_section.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

CConnectPSInfoList::CConnectPSInfoList()
    : CSharedDataCtrl(BuildProfile::kConnectPSInfoMutex.data(), BuildProfile::kConnectPSInfoTimeout) {}

CConnectPSInfoList::~CConnectPSInfoList() = default;

void CConnectPSInfoList::InitData() {
  QXDDAT* section = GetQxddat();
  if (section == nullptr) return;
  // An entry with usbNo -1 is what GetConnectPSInfo reports as no sorter.
  for (ConnectPSInfo& link : section->ConnectPSInfoTable) link = ConnectPSInfo{-1, 0};
}

bool CConnectPSInfoList::SetConnectPSInfo(int32_t usbNo, const ConnectPSInfo& link) {
  return WithSection(usbNo, [&](QXDDAT& section) {
    section.ConnectPSInfoTable[usbNo] = link;
    return true;
  });
}

bool CConnectPSInfoList::GetConnectPSInfo(const QXDIDinfo& printer, QXDIDinfo& sorter) const {
  const int32_t usbNo = printer.usbNo;  // read before the clear: the two records may be one
  std::memset(&sorter, 0, sizeof sorter);
  QXDDAT* section = GetQxddat();
  if (!IsUsbNo(usbNo) || section == nullptr) return false;
  const ConnectPSInfo link = section->ConnectPSInfoTable[usbNo];
  sorter.usbNo = link.usbNo;
  sorter.printerID = link.printerID;
  // An unlinked slot gives false, yet it still leaves usbNo -1 and printerID 0 in the out record.
  return link.usbNo != -1;
}

QX_PRINTCTL_END
