// The per-printer record of the shared print-job list of the second build: four jobs in print, and
// one held image per group, the first half of a two-image sheet. Every process reads the same bytes,
// so the layout is fixed to the byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "build_profile.h"

QX_PRINTCTL_BEGIN

// The result of a two-image sheet, stored by the job that printed it for the job it carried.
struct PrintEndInfo {
  int32_t recorded;
  int32_t endErrCode;
  int16_t endPrintFlag;
};

struct PrintJobEntry {
  int32_t jobId;  // -1 free
  int32_t status;
  int32_t kind;   // 0 own sheet, 1 carried by the sheet of the job behind it, 2 sends a two-image sheet
  PrintEndInfo endInfo;
};

struct WaitingJobEntry {
  int32_t seqId;  // -1 free
  int32_t groupNo;
  int32_t finalizeReq;
  int32_t kind;   // the print size: width in the low 16 bits, height in the high 16 bits
};

struct HeldJobGroup {
  int32_t jobId;          // -1 none
  int32_t finalizeReq;    // 0 none, 1 print the held image alone now, 2 give the held job up
  int32_t tempDataJobNo;  // job that took the held image onto its sheet, -1 none
  int32_t kind;           // the held job's print size, 0 when empty
  int32_t ready;          // 1 once the held job has checked the printer's remaining media
};

// Ids a held group takes between two times it is emptied.
inline constexpr int32_t kHeldIdsPerGroup = SecondBuild::kPrintJob.heldIdsPerGroup;

inline bool HoldsAny(const HeldJobGroup& group) { return group.jobId != -1; }

inline constexpr int32_t kPrintListCapacity = SecondBuild::kPrintJob.printListCapacity;
inline constexpr int32_t kWaitingCapacity = SecondBuild::kPrintJob.waitingCapacity;
inline constexpr int32_t kHeldGroups = SecondBuild::kPrintJob.heldGroups;
// Jobs one printer may have registered at once.
inline constexpr int32_t kRegisteredJobLimit = 4;

struct PrintJobRecord {
  int32_t printLast;  // index of the last print-list entry, -1 empty
  PrintJobEntry printList[kPrintListCapacity];
  int32_t registered;  // registered and not yet deleted
  int32_t lastSeqId;   // last sequence id handed out, -1 none
  int32_t waitLast;    // index of the last waiting entry, -1 empty
  WaitingJobEntry waiting[kWaitingCapacity];
  HeldJobGroup held[kHeldGroups];
};

static_assert(sizeof(PrintEndInfo) == 12);
static_assert(offsetof(PrintEndInfo, endErrCode) == 4);
static_assert(offsetof(PrintEndInfo, endPrintFlag) == 8);

static_assert(sizeof(PrintJobEntry) == SecondBuild::kPrintJob.printEntrySize);
static_assert(offsetof(PrintJobEntry, status) == 4);
static_assert(offsetof(PrintJobEntry, kind) == 8);
static_assert(offsetof(PrintJobEntry, endInfo) == 12);

static_assert(sizeof(WaitingJobEntry) == 16);
static_assert(offsetof(WaitingJobEntry, groupNo) == 4);
static_assert(offsetof(WaitingJobEntry, finalizeReq) == 8);
static_assert(offsetof(WaitingJobEntry, kind) == 12);

static_assert(sizeof(HeldJobGroup) == SecondBuild::kPrintJob.heldGroupSize);
static_assert(offsetof(HeldJobGroup, finalizeReq) == 4);
static_assert(offsetof(HeldJobGroup, tempDataJobNo) == 8);
static_assert(offsetof(HeldJobGroup, kind) == 12);
static_assert(offsetof(HeldJobGroup, ready) == 16);

static_assert(sizeof(PrintJobRecord) == SecondBuild::kPrintJob.recordSize);
static_assert(offsetof(PrintJobRecord, printList) == 4);
static_assert(offsetof(PrintJobRecord, registered) == 100);
static_assert(offsetof(PrintJobRecord, lastSeqId) == 104);
static_assert(offsetof(PrintJobRecord, waitLast) == 108);
static_assert(offsetof(PrintJobRecord, waiting) == 112);
static_assert(offsetof(PrintJobRecord, held) == 160);

QX_PRINTCTL_END
