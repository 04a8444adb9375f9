/*
 * Writes the TRACE lines of the exports that only the newest engines serve. A START line names the
 * export, then the caller's printer record is formatted into a 512-byte text.
 */
#include "api/engine_trace_log.h"

#include "api/query/query_road.h"
#include "link/log_writer.h"
#include "link/record_formatters.h"

QX_PRINTCTL_BEGIN

void LogEngineExportStart(const char* name, const QXDIDinfo* pIDInfo) {
  WriteLog(kLogTrace, "%s >> START >>\r\n", name);
  char text[512];
  FormatQXDIDinfo(pIDInfo, text, sizeof text);
  WriteLog(kLogTrace, "    [pIDInfo] %s\r\n", text);
}

void LogEngineExportPointerRefusal(const char* name, const char* recordName, const void* record,
                                   const QXDIDinfo* pIDInfo) {
  // A null record name picks the shorter line, which shows only pIDInfo.
  if (recordName != nullptr) {
    WriteLog(kLogTrace, "%s Error : CheckParam NG [%s:%p, pIDInfo:%p]\r\n", name, recordName, record,
             static_cast<const void*>(pIDInfo));
  } else {
    WriteLog(kLogTrace, "%s Error : CheckParam NG [pIDInfo:%p]\r\n", name, static_cast<const void*>(pIDInfo));
  }
  // Logged after the export's own refusal line.
  LogPointerRefusal(name);
}

QX_PRINTCTL_END
