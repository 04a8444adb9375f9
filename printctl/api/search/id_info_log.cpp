/*
 * Writes each ID record as one INFO line, formatted into a 128-byte text buffer; a null array
 * gives a single line whatever the count.
 */
#include "api/search/id_info_log.h"

#include "link/log_writer.h"
#include "link/record_formatters.h"

QX_PRINTCTL_BEGIN

void LogIDInfoRecords(const char* label, const QXDIDinfo* records, uint32_t count) {
  char text[128];
  if (records == nullptr) {
    FormatQXDIDinfo(nullptr, text, sizeof text);
    WriteLog(kLogInfo, "    [%s] %s\r\n", label, text);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    FormatQXDIDinfo(&records[i], text, sizeof text);
    WriteLog(kLogInfo, "    [%s(%d)] %s\r\n", label, static_cast<int32_t>(i), text);
  }
}

QX_PRINTCTL_END
