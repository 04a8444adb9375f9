// What the printer search learned of each printer, kept in the shared section for every process.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "link/qxddat.h"
#include "link/shared_data_ctrl.h"
#include "qx_types.h"

QX_PRINTCTL_BEGIN

// Media not read, nothing else known.
void InitPrinterInfo(PrinterInfo& info);

class CPrinterInfoList : public CSharedDataCtrl {
 public:
  CPrinterInfoList();
  ~CPrinterInfoList() override;

  void InitData() override;

  // False for a usbNo outside 0..31 (the decks of a dual-deck printer are kept at its physical slot
  // only) or when the lock fails.
  bool SetPrinterInfo(int32_t usbNo, const PrinterInfo& info);
  // Reads without locking; false for a usbNo outside 0..31.
  bool GetPrinterInfo(const QXDIDinfo& idInfo, PrinterInfo& info) const;
};

QX_PRINTCTL_END
