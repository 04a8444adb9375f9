// The listing exports wait for no print: while a print of this process is still sending its data they
// refuse at once.
#include <algorithm>
#include <atomic>

#include "api/search/id_info_listing.h"
#include "api/library_globals.h"
#include "profile/build_exports.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

int32_t RefuseWhileSending(const ListingExportNames& names) {
  const bool sending = std::any_of(std::begin(g_sendImagePrintLock), std::end(g_sendImagePrintLock),
                                   [](const std::atomic<int32_t>& lock) { return lock.load() != 0; });
  if (!sending) return Error_NoError;
  WriteLog(kLogTrace, "%s Error : PrintProcessing\r\n", names.function);
  WriteLog(kLogError, "%s << END << [Error_Busy]\r\n", names.function);
  return Error_Busy;
}

QX_PRINTCTL_END
