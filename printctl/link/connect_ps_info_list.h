// The sorter linked to each printer, kept in the shared section for every process.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "link/qxddat.h"
#include "link/shared_data_ctrl.h"
#include "qx_types.h"

QX_PRINTCTL_BEGIN

class CConnectPSInfoList : public CSharedDataCtrl {
 public:
  CConnectPSInfoList();
  ~CConnectPSInfoList() override;

  void InitData() override;

  // False for a printer usbNo outside 0..31 or when the lock fails.
  bool SetConnectPSInfo(int32_t usbNo, const ConnectPSInfo& link);
  // Reads without locking: clears the whole out record and fills its usbNo and printerID from the
  // printer's link; false for a usbNo outside 0..31 or when no sorter is linked.
  bool GetConnectPSInfo(const QXDIDinfo& printer, QXDIDinfo& sorter) const;
};

QX_PRINTCTL_END
