// What the two listing exports (the printer search and the connection search) share: the records
// found, their START and END lines, the send-lock refusal, and how the records reach the caller's
// buffer: the count and the size needed first, so that a caller can ask with a zero size and call
// again with a buffer of that size.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "profile/build_profile.h"
#include "qx_types.h"

QX_PRINTCTL_BEGIN

// A device is listed only while fewer records than this are.
inline constexpr uint32_t kMaxListedRecords = 32;
inline constexpr uint32_t kRecordsPerDualDeckUnit = 3;

// The records in the order found.
class IDInfoList {
 public:
  bool IsFull() const { return m_count >= kMaxListedRecords; }
  // False, with nothing listed, when the list is full or has no room for all of them.
  bool Add(std::span<const QXDIDinfo> records);
  bool Add(const QXDIDinfo& record) { return Add(std::span<const QXDIDinfo>(&record, 1)); }
  std::span<const QXDIDinfo> records() const { return {m_records.data(), m_count}; }

 private:
  // The last device taken may be a dual-deck unit that comes with three records.
  std::array<QXDIDinfo, kMaxListedRecords - 1 + kRecordsPerDualDeckUnit> m_records{};
  uint32_t m_count = 0;
};

// The names an export writes its lines with.
struct ListingExportNames {
  const char* function;    // "QXUXSearchPrinters"
  const char* buffer;      // "pIDInfo"
  const char* bufferSize;  // "infoSize"
  const char* sizeNeeded;  // "SizeNeeded"
  const char* count;       // "infoNum"
};

// The START line and the arguments, as far as the buffer holds records. A null size-needed or
// count pointer is refused with Error_FuncParamError before it is read or written: false then,
// with the END line written.
bool StartListingExport(const ListingExportNames& names, const QXDIDinfo* buffer, uint32_t bufferSize,
                        const uint32_t* sizeNeeded, const uint32_t* count);
// Error_Busy while a print of this process is still sending its data; Error_NoError otherwise. Only a
// build with send locks has it (listing_send_lock.cpp).
int32_t RefuseWhileSending(const ListingExportNames& names);
// Hands the list to the caller: no records is Error_DeviceNotFound, a buffer too small
// Error_Something, a null buffer Error_FuncParamError; else the buffer is cleared, filled and 0.
int32_t DeliverListing(const ListingExportNames& names, const IDInfoList& list, QXDIDinfo* buffer,
                       uint32_t bufferSize, uint32_t* sizeNeeded, uint32_t* count);

QX_PRINTCTL_END
