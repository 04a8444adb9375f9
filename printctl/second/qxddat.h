// QXDDAT of the second build: the data section every process using the library shares. It keeps no
// printer-to-sorter links and has a second spare block; the records are the full build's but for the
// print-job record, which is smaller (link/qxddat_records.h holds those both builds share).
#pragma once

#include <cstddef>
#include <cstdint>

#include "build_profile.h"
#include "link/print_job_record.h"
#include "link/qxddat_records.h"

QX_PRINTCTL_BEGIN

struct QXDDAT {
  int32_t initialised;  // 1 once the first process has initialised the tables
  int32_t reserved;
  UsbBusyRecord UsbBusyTable[kPrinterSlots];
  int32_t PrintFrameTable[kPrinterSlots][2];  // frame 1, frame 2; 0 free
  int32_t JobNoTable[kPrinterSlots][2];       // slot 1, slot 2; -1 free
  DevicePathRecord DevicePathTable[kPrinterSlots];
  uint8_t SpareBlock[kSpareBlockSize];
  JobInfo JobInfoTable[kPrinterSlots][kJobInfoSlots];
  uint8_t SpareBlockD[kSpareBlockSize];  // only ever cleared
  PrinterInfo PrinterInfoTable[kPrinterSlots];
  PrintJobRecord PrintJobTable[kPrinterSlots];
};

inline constexpr SectionLayout kQxddatLayout = SecondBuild::kSection;
static_assert(sizeof(QXDDAT) == kQxddatLayout.size);
static_assert(offsetof(QXDDAT, initialised) == kQxddatLayout.initialisedFlag);
static_assert(offsetof(QXDDAT, reserved) == 4);
static_assert(offsetof(QXDDAT, UsbBusyTable) == kQxddatLayout.usbBusyTable);
static_assert(offsetof(QXDDAT, PrintFrameTable) == kQxddatLayout.printFrameTable);
static_assert(offsetof(QXDDAT, JobNoTable) == kQxddatLayout.jobNoTable);
static_assert(offsetof(QXDDAT, DevicePathTable) == kQxddatLayout.devicePathTable);
static_assert(offsetof(QXDDAT, SpareBlock) == kQxddatLayout.spareBlock);
static_assert(offsetof(QXDDAT, JobInfoTable) == kQxddatLayout.jobInfoTable);
static_assert(offsetof(QXDDAT, SpareBlockD) == kQxddatLayout.spareBlockD);
static_assert(offsetof(QXDDAT, PrinterInfoTable) == kQxddatLayout.printerInfoTable);
static_assert(offsetof(QXDDAT, PrintJobTable) == kQxddatLayout.printJobTable);

QX_PRINTCTL_END
