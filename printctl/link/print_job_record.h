// The per-printer record of the shared print-job list, as it lies in the shared section. Every
// process reads the same bytes, so the layout is fixed to the byte.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "build_profile.h"

QX_PRINTCTL_BEGIN

// The result of a composed sheet, stored by the job that printed it for the jobs it carried.
struct PrintEndInfo {
  int32_t recorded;
  int32_t endErrCode;
  int16_t endPrintFlag;
};

struct PrintJobEntry {
  int32_t jobId;   // -1 free
  int32_t status;
  int32_t kind;    // 0 own sheet, 1 placed on another job's sheet, 2 prints a composed sheet
  PrintEndInfo endInfo;
  int32_t nextPartNo;
};

struct WaitingJobEntry {
  int32_t seqId;  // -1 free
  int32_t groupNo;
  int32_t finalizeReq;
  int32_t kind;
};

inline constexpr int32_t kHeldIdsPerGroup = FullBuild::kPrintJob.heldIdsPerGroup;

struct HeldJobGroup {
  int32_t jobIds[kHeldIdsPerGroup];  // -1 none
  int32_t finalizeReq;               // 0 none, 1 print the partly filled sheet now, 2 give up
  int32_t tempDataJobNo;             // job that took the held images into its sheet, -1 none
  int32_t kind;
  int32_t ready;
  int32_t count;                     // where the next held id goes
};

// Whether any id still stands in the group.
inline bool HoldsAny(const HeldJobGroup& group) {
  return std::any_of(std::begin(group.jobIds), std::end(group.jobIds), [](int32_t id) { return id != -1; });
}

inline constexpr int32_t kPrintListCapacity = FullBuild::kPrintJob.printListCapacity;
inline constexpr int32_t kWaitingCapacity = FullBuild::kPrintJob.waitingCapacity;
inline constexpr int32_t kHeldGroups = FullBuild::kPrintJob.heldGroups;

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
static_assert(offsetof(PrintEndInfo, recorded) == 0);
static_assert(offsetof(PrintEndInfo, endErrCode) == 4);
static_assert(offsetof(PrintEndInfo, endPrintFlag) == 8);

static_assert(sizeof(PrintJobEntry) == FullBuild::kPrintJob.printEntrySize);
static_assert(offsetof(PrintJobEntry, jobId) == 0);
static_assert(offsetof(PrintJobEntry, status) == 4);
static_assert(offsetof(PrintJobEntry, kind) == 8);
static_assert(offsetof(PrintJobEntry, endInfo) == 12);
static_assert(offsetof(PrintJobEntry, nextPartNo) == 24);

static_assert(sizeof(WaitingJobEntry) == 16);
static_assert(offsetof(WaitingJobEntry, seqId) == 0);
static_assert(offsetof(WaitingJobEntry, groupNo) == 4);
static_assert(offsetof(WaitingJobEntry, finalizeReq) == 8);
static_assert(offsetof(WaitingJobEntry, kind) == 12);

static_assert(sizeof(HeldJobGroup) == FullBuild::kPrintJob.heldGroupSize);
static_assert(offsetof(HeldJobGroup, jobIds) == 0);
static_assert(offsetof(HeldJobGroup, finalizeReq) == 20);
static_assert(offsetof(HeldJobGroup, tempDataJobNo) == 24);
static_assert(offsetof(HeldJobGroup, kind) == 28);
static_assert(offsetof(HeldJobGroup, ready) == 32);
static_assert(offsetof(HeldJobGroup, count) == 36);

static_assert(sizeof(PrintJobRecord) == FullBuild::kPrintJob.recordSize);
static_assert(offsetof(PrintJobRecord, printLast) == 0);
static_assert(offsetof(PrintJobRecord, printList) == 4);
static_assert(offsetof(PrintJobRecord, registered) == 1404);
static_assert(offsetof(PrintJobRecord, lastSeqId) == 1408);
static_assert(offsetof(PrintJobRecord, waitLast) == 1412);
static_assert(offsetof(PrintJobRecord, waiting) == 1416);
static_assert(offsetof(PrintJobRecord, held) == 1464);

QX_PRINTCTL_END
