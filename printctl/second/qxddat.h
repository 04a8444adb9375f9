// QXDDAT of the second build: the data section every process using the library shares. It keeps no
// printer-to-sorter links and has a second spare block; the records are the full build's but for the
// print-job record, which is smaller.
#pragma once

#include <cstddef>
#include <cstdint>

#include "build_profile.h"
#include "link/print_job_record.h"

QX_PRINTCTL_BEGIN

// 1 while some process holds that handle of that printer.
struct UsbBusyRecord {
  int32_t control;
  int32_t pipe[4];
};

inline constexpr int32_t kDevicePathSize = 256;

struct DevicePathRecord {
  char path[kDevicePathSize];        // NUL-terminated
  char hardwareId[kDevicePathSize];  // NUL-terminated
};

// A print job of the older series: slots 1 to 3 of a printer are the first job, the job beside it
// and the next job.
struct JobInfo {
  int32_t jobNo;         // -1 free
  int32_t status;
  int32_t usedFrameNum;  // print frames the job uses, 0 when free
};

#pragma pack(push, 1)
// What the last printer search learned of a printer.
struct PrinterInfo {
  int16_t mediaType;  // -1 not read
  uint16_t printerCode01;
  uint8_t mediaBackInfo;
  uint16_t extraInfo;  // unaligned, as the table lies in the section
  uint8_t flags;
};
#pragma pack(pop)

inline constexpr int32_t kJobInfoSlots = 3;
inline constexpr int32_t kSpareBlockSize = 64;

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

static_assert(sizeof(UsbBusyRecord) == 20);
static_assert(offsetof(UsbBusyRecord, control) == 0);
static_assert(offsetof(UsbBusyRecord, pipe) == 4);
static_assert(sizeof(DevicePathRecord) == 512);
static_assert(offsetof(DevicePathRecord, hardwareId) == 256);
static_assert(sizeof(JobInfo) == 12);
static_assert(offsetof(JobInfo, jobNo) == 0);
static_assert(offsetof(JobInfo, status) == 4);
static_assert(offsetof(JobInfo, usedFrameNum) == 8);
static_assert(sizeof(PrinterInfo) == 8);
static_assert(offsetof(PrinterInfo, mediaType) == 0);
static_assert(offsetof(PrinterInfo, printerCode01) == 2);
static_assert(offsetof(PrinterInfo, mediaBackInfo) == 4);
static_assert(offsetof(PrinterInfo, extraInfo) == 5);
static_assert(offsetof(PrinterInfo, flags) == 7);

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
