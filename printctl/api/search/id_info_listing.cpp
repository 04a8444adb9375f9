/*
 * Writes the START and END log lines shared by the two listing exports, checks their out-pointers,
 * and copies a finished IDInfoList into the caller's buffer. StartListingExport runs first and
 * refuses null size-needed or count pointers. DeliverListing runs last and sets the count and the
 * size needed before it looks at the buffer, so a call with size 0 still learns how much to pass
 * next time. Each of its returns goes through EndListing, which logs the result's name and hands
 * the same code back.
 */
#include "api/search/id_info_listing.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>

#include "api/search/id_info_log.h"
#include "profile/build_exports.h"
#include "link/log_writer.h"
#include "link/record_formatters.h"

QX_PRINTCTL_BEGIN

namespace {

// Codes other than these five are logged as Error_Something, but EndListing still returns the real
// code to the caller.
const char* ResultName(int32_t result) {
  switch (result) {
    case Error_NoError: return "Error_NoError";
    case Error_Something: return "Error_Something";
    case Error_DeviceNotFound: return "Error_DeviceNotFound";
    case Error_Busy: return "Error_Busy";
    case Error_FuncParamError: return "Error_FuncParamError";
    default: return "Error_Something";
  }
}

int32_t EndListing(const ListingExportNames& names, int32_t result) {
  WriteLog(kLogError, "%s << END << [%s]\r\n", names.function, ResultName(result));
  return result;
}

void LogArguments(const ListingExportNames& names, const QXDIDinfo* buffer, uint32_t bufferSize,
                  uint32_t sizeNeeded, uint32_t count) {
  // Only as many records are logged as both the count and the buffer allow. With records of 12
  // bytes, a count of 5 and a 24-byte buffer give min(5, 24 / 12) = 2 lines. The count is the
  // caller's value, which may be stale on entry. A null buffer gives a single NULL line.
  LogIDInfoRecords(names.buffer, buffer, std::min<uint32_t>(count, bufferSize / sizeof(QXDIDinfo)));
  WriteLog(kLogInfo, "    [%s] %d\r\n", names.bufferSize, static_cast<int32_t>(bufferSize));
  WriteLog(kLogInfo, "    [%s] %d\r\n", names.sizeNeeded, static_cast<int32_t>(sizeNeeded));
  WriteLog(kLogInfo, "    [%s] %d\r\n", names.count, static_cast<int32_t>(count));
}

}  // namespace

bool IDInfoList::Add(std::span<const QXDIDinfo> records) {
  // The room check subtracts from the capacity instead of adding to m_count, and it is safe
  // because a refused Add leaves m_count within the array. With the capacity of 34, a three-record
  // unit arriving at 31 fits (3 ≤ 3), and anything after it is refused by IsFull.
  if (IsFull() || records.size() > m_records.size() - m_count) return false;
  std::copy(records.begin(), records.end(), m_records.begin() + m_count);
  m_count += static_cast<uint32_t>(records.size());
  return true;
}

bool StartListingExport(const ListingExportNames& names, const QXDIDinfo* buffer, uint32_t bufferSize,
                        const uint32_t* sizeNeeded, const uint32_t* count) {
  WriteLog(kLogInfo, "%s >> START >>\r\n", names.function);
  // The buffer itself is not checked here, because a null buffer with size 0 is how a caller asks
  // for the size.
  if (sizeNeeded == nullptr || count == nullptr) {
    WriteLog(kLogTrace, "%s Error : CheckParam NG [%s:%" PRIdPTR ", %s:%" PRIdPTR "]\r\n", names.function,
             names.sizeNeeded, PointerValue(sizeNeeded), names.count, PointerValue(count));
    // The END line is written here, and the export returns Error_FuncParamError itself.
    EndListing(names, Error_FuncParamError);
    return false;
  }
  LogArguments(names, buffer, bufferSize, *sizeNeeded, *count);
  return true;
}

int32_t DeliverListing(const ListingExportNames& names, const IDInfoList& list, QXDIDinfo* buffer,
                       uint32_t bufferSize, uint32_t* sizeNeeded, uint32_t* count) {
  const std::span<const QXDIDinfo> records = list.records();
  // Both outputs are zeroed, so the caller sees 0 rather than whatever its variables held.
  if (records.empty()) {
    *sizeNeeded = 0;
    *count = 0;
    // Both exports name the count "infoNum" here.
    WriteLog(kLogTrace, "%s Error : Device Not Found [infoNum:%d]\r\n", names.function, 0);
    return EndListing(names, Error_DeviceNotFound);
  }
  *count = static_cast<uint32_t>(records.size());
  *sizeNeeded = static_cast<uint32_t>(records.size_bytes());
  // The count and size are written before this check, so a buffer that is too small still reports
  // the size to allocate. For example, five records need 60 bytes: a call with size 0 gets
  // Error_Something and SizeNeeded 60.
  if (bufferSize < records.size_bytes()) {
    WriteLog(kLogTrace, "%s Error : Less Buffer [%s:%d, %s:%d]\r\n", names.function, names.bufferSize,
             static_cast<int32_t>(bufferSize), names.sizeNeeded, static_cast<int32_t>(*sizeNeeded));
    return EndListing(names, Error_Something);
  }
  // Because this check comes after the size test, a null buffer with size 0 gets Error_Something,
  // not Error_FuncParamError.
  if (buffer == nullptr) {
    WriteLog(kLogTrace, "%s Error : CheckParam NG [%s:%d]\r\n", names.function, names.buffer, 0);
    return EndListing(names, Error_FuncParamError);
  }
  // The whole buffer is cleared, not only the bytes the records take, so a larger buffer holds no
  // leftover bytes after the last record.
  std::memset(buffer, 0, bufferSize);
  std::copy(records.begin(), records.end(), buffer);
  EndListing(names, Error_NoError);
  // Logged after the copy, so the argument lines show the records handed out.
  LogArguments(names, buffer, bufferSize, *sizeNeeded, *count);
  return Error_NoError;
}

QX_PRINTCTL_END
