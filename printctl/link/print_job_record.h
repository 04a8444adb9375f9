// The per-printer record of the shared print-job list, as it lies in the shared section. Every
// process reads the same bytes, so the layout is fixed to the byte. The build profile shapes it: the
// full build keeps fifty jobs in print and five held ids per group (the images of a layout sheet), the
// second four jobs and one held image per group (the first half of a two-image sheet).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "profile/build_profile.h"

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
  [[no_unique_address]] MemberIf<BuildProfile::kHasPrintPartNumbers, int32_t, 1> nextPartNo;
};

struct WaitingJobEntry {
  int32_t seqId;  // -1 free
  int32_t groupNo;
  int32_t finalizeReq;
  int32_t kind;   // in the second build the print size: width in the low 16 bits, height in the high 16
};

// Ids a held group takes between two times it is emptied.
inline constexpr int32_t kHeldIdsPerGroup = BuildProfile::kPrintJob.heldIdsPerGroup;
inline constexpr bool kHoldsSeveralIds = kHeldIdsPerGroup > 1;

// A group holds the ids of a layout sheet's images in a row (jobIds, filled up to `count`), or, where
// a group takes one id, the one held image (jobId).
struct HeldJobGroup {
  [[no_unique_address]] MemberIf<kHoldsSeveralIds, int32_t[kHeldIdsPerGroup], 1> jobIds;  // -1 none
  [[no_unique_address]] MemberIf<!kHoldsSeveralIds, int32_t, 2> jobId;                     // -1 none
  int32_t finalizeReq;    // 0 none, 1 print what is held now, 2 give up
  int32_t tempDataJobNo;  // job that took the held images into its sheet, -1 none
  int32_t kind;           // in the second build the held job's print size, 0 when empty
  int32_t ready;          // in the second build 1 once the held job has checked the remaining media
  [[no_unique_address]] MemberIf<kHoldsSeveralIds, int32_t, 3> count;  // where the next held id goes
};

// Whether any id still stands in the group.
template <class Group>
inline bool HoldsAny(const Group& group) {
  if constexpr (kHoldsSeveralIds) {
    return std::any_of(std::begin(group.jobIds), std::end(group.jobIds), [](int32_t id) { return id != -1; });
  } else {
    return group.jobId != -1;
  }
}

inline constexpr int32_t kPrintListCapacity = BuildProfile::kPrintJob.printListCapacity;
inline constexpr int32_t kWaitingCapacity = BuildProfile::kPrintJob.waitingCapacity;
inline constexpr int32_t kHeldGroups = BuildProfile::kPrintJob.heldGroups;
// Jobs one printer may have registered at once where its engine sets no limit of its own.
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
static_assert(offsetof(PrintEndInfo, recorded) == 0);
static_assert(offsetof(PrintEndInfo, endErrCode) == 4);
static_assert(offsetof(PrintEndInfo, endPrintFlag) == 8);

static_assert(sizeof(PrintJobEntry) == BuildProfile::kPrintJob.printEntrySize);
static_assert(offsetof(PrintJobEntry, jobId) == 0);
static_assert(offsetof(PrintJobEntry, status) == 4);
static_assert(offsetof(PrintJobEntry, kind) == 8);
static_assert(offsetof(PrintJobEntry, endInfo) == 12);

static_assert(sizeof(WaitingJobEntry) == 16);
static_assert(offsetof(WaitingJobEntry, seqId) == 0);
static_assert(offsetof(WaitingJobEntry, groupNo) == 4);
static_assert(offsetof(WaitingJobEntry, finalizeReq) == 8);
static_assert(offsetof(WaitingJobEntry, kind) == 12);

static_assert(sizeof(HeldJobGroup) == BuildProfile::kPrintJob.heldGroupSize);
// The held ids come first; the fields behind them follow at four bytes each.
inline constexpr std::size_t kHeldIdsSize = 4 * kHeldIdsPerGroup;
static_assert(offsetof(HeldJobGroup, finalizeReq) == kHeldIdsSize);
static_assert(offsetof(HeldJobGroup, tempDataJobNo) == kHeldIdsSize + 4);
static_assert(offsetof(HeldJobGroup, kind) == kHeldIdsSize + 8);
static_assert(offsetof(HeldJobGroup, ready) == kHeldIdsSize + 12);

static_assert(sizeof(PrintJobRecord) == BuildProfile::kPrintJob.recordSize);
static_assert(offsetof(PrintJobRecord, printLast) == 0);
static_assert(offsetof(PrintJobRecord, printList) == 4);
inline constexpr std::size_t kPrintListEnd = 4 + kPrintListCapacity * BuildProfile::kPrintJob.printEntrySize;
static_assert(offsetof(PrintJobRecord, registered) == kPrintListEnd);
static_assert(offsetof(PrintJobRecord, lastSeqId) == kPrintListEnd + 4);
static_assert(offsetof(PrintJobRecord, waitLast) == kPrintListEnd + 8);
static_assert(offsetof(PrintJobRecord, waiting) == kPrintListEnd + 12);
static_assert(offsetof(PrintJobRecord, held) == kPrintListEnd + 12 + kWaitingCapacity * sizeof(WaitingJobEntry));

QX_PRINTCTL_END
