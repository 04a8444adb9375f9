// The records of the shared data section that both builds lay out alike. Each build's QXDDAT
// (link/qxddat.h) arranges them, with what is its own, into the section.
#pragma once

#include <cstddef>
#include <cstdint>

#include "profile/build_profile.h"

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

QX_PRINTCTL_END
