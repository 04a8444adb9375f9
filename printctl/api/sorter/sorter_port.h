// The sorter as the sorter exports reach it: a sorter's record checked, its two bulk pipes opened
// for one exchange and closed again.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "profile/build_exports.h"
#include "link/sorter/usb_sorter_ctrl.h"

QX_PRINTCTL_BEGIN

// 0 for a record of a sorter in a slot of 0 to 31; 201 for a missing record or another slot, 1018
// for another device.
int32_t CheckSorterIDInfo(const QXDIDinfo* pIDInfo);

// Opens the sorter's port without retry and keeps only its bulk pipes: 0, or the link's last error.
int32_t OpenSorterBulk(CUSBSorterCtrl& sorter, int16_t printerID);

// The checks, the open, `exchange` (sorter -> result) and the close.
template <class Exchange>
int32_t WithSorter(const QXDIDinfo* pIDInfo, Exchange&& exchange) {
  if (const int32_t refused = CheckSorterIDInfo(pIDInfo); refused != Error_NoError) return refused;
  CUSBSorterCtrl sorter(pIDInfo->usbNo);
  if (const int32_t failed = OpenSorterBulk(sorter, pIDInfo->printerID); failed != Error_NoError) return failed;
  const int32_t result = exchange(sorter);
  sorter.ClosePort();
  return result;
}

QX_PRINTCTL_END
