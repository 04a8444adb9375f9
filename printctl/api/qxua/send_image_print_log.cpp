/*
 * Writes the send-image-print log lines. LogSendImagePrintArguments formats each record into one
 * buffer and writes an INFO line per argument. RefuseSendImagePrint formats a failing step into
 * one TRACE line and returns the caller's code, so a check can return its result directly.
 */
#include "api/qxua/send_image_print_log.h"

#include <cinttypes>
#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "link/log_writer.h"
#include "link/record_formatters.h"

QX_PRINTCTL_BEGIN

namespace {

// Long enough for the longest record line.
constexpr size_t kRecordTextSize = 2048;

}  // namespace

void LogSendImagePrintArguments(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                const QXAImageEffectParams* piep, int32_t memClear, const int32_t* sendOnPrn,
                                PrintCompletionCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo) {
  // The one buffer is reused: each Format call overwrites it just before its line is written.
  char text[kRecordTextSize];
  FormatQXAPrinterParams(setP, text, sizeof text);
  WriteLog(kLogInfo, "    [setP] %s\r\n", text);
  FormatQXDBandImageParams(pBandImage, text, sizeof text);
  WriteLog(kLogInfo, "    [pBandImage] %s\r\n", text);
  FormatQXAImageEffectParams(piep, text, sizeof text);
  WriteLog(kLogInfo, "    [piep] %s\r\n", text);
  WriteLog(kLogInfo, "    [memClear] %d\r\n", memClear);
  // The sendOnPrn line is written only when a pointer is given; the export test's expected
  // sequence has none.
  if (sendOnPrn != nullptr) WriteLog(kLogInfo, "    [sendOnPrn] %d\r\n", *sendOnPrn);
  WriteLog(kLogInfo, "    [pfncb] %" PRIdPTR "\r\n", PointerValue(reinterpret_cast<const void*>(pfncb)));
  WriteLog(kLogInfo, "    [nJid] %d\r\n", nJid);
  FormatQXDIDinfo(pIDInfo, text, sizeof text);
  WriteLog(kLogInfo, "    [pIDInfo] %s\r\n", text);
}

int32_t RefuseSendImagePrint(int32_t code, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  // vsnprintf truncates a longer message to 255 characters plus the terminator.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  WriteLog(kLogTrace, "SendImagePrintA Error : %s\r\n", text);
  return code;
}

QX_PRINTCTL_END
