// QXDDAT: the data section that every process using the library shares. It holds no pointers and
// has the same layout on every platform; each table is guarded by a named mutex of its own. A build
// that keeps no printer-to-sorter links holds a second spare block in their place, and its print-job
// records are its own size (profile/build_profile.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "profile/build_profile.h"
#include "link/print_job_record.h"
#include "link/qxddat_records.h"

QX_PRINTCTL_BEGIN

// The sorter linked to a printer.
struct ConnectPSInfo {
  int16_t usbNo;  // -1 none
  int16_t printerID;
};

struct QXDDAT {
  int32_t initialised;  // 1 once the first process has initialised the tables
  int32_t reserved;
  UsbBusyRecord UsbBusyTable[kPrinterSlots];
  int32_t PrintFrameTable[kPrinterSlots][2];  // frame 1, frame 2; 0 free
  int32_t JobNoTable[kPrinterSlots][2];       // slot 1, slot 2; -1 free
  DevicePathRecord DevicePathTable[kPrinterSlots];
  uint8_t SpareBlock[kSpareBlockSize];
  JobInfo JobInfoTable[kPrinterSlots][kJobInfoSlots];
  [[no_unique_address]] MemberIf<BuildProfile::kHasConnectPSInfoList, ConnectPSInfo[kPrinterSlots], 1>
      ConnectPSInfoTable;
  // Only ever cleared.
  [[no_unique_address]] MemberIf<BuildProfile::kHasSpareBlockD, uint8_t[kSpareBlockSize], 2> SpareBlockD;
  PrinterInfo PrinterInfoTable[kPrinterSlots];
  PrintJobRecord PrintJobTable[kPrinterSlots];
};

static_assert(sizeof(ConnectPSInfo) == 4);
static_assert(offsetof(ConnectPSInfo, usbNo) == 0);
static_assert(offsetof(ConnectPSInfo, printerID) == 2);

inline constexpr SectionLayout kQxddatLayout = BuildProfile::kSection;
static_assert(sizeof(QXDDAT) == kQxddatLayout.size);
static_assert(offsetof(QXDDAT, initialised) == kQxddatLayout.initialisedFlag);
static_assert(offsetof(QXDDAT, reserved) == 4);
static_assert(offsetof(QXDDAT, UsbBusyTable) == kQxddatLayout.usbBusyTable);
static_assert(offsetof(QXDDAT, PrintFrameTable) == kQxddatLayout.printFrameTable);
static_assert(offsetof(QXDDAT, JobNoTable) == kQxddatLayout.jobNoTable);
static_assert(offsetof(QXDDAT, DevicePathTable) == kQxddatLayout.devicePathTable);
static_assert(offsetof(QXDDAT, SpareBlock) == kQxddatLayout.spareBlock);
static_assert(offsetof(QXDDAT, JobInfoTable) == kQxddatLayout.jobInfoTable);
static_assert(!BuildProfile::kHasConnectPSInfoList ||
              offsetof(QXDDAT, ConnectPSInfoTable) == kQxddatLayout.connectPSInfoTable);
static_assert(!BuildProfile::kHasSpareBlockD || offsetof(QXDDAT, SpareBlockD) == kQxddatLayout.spareBlockD);
static_assert(offsetof(QXDDAT, PrinterInfoTable) == kQxddatLayout.printerInfoTable);
static_assert(offsetof(QXDDAT, PrintJobTable) == kQxddatLayout.printJobTable);

QX_PRINTCTL_END
