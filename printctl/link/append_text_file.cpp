/*
 * Appends printf-formatted text to a named file, opened through OpenPrivateFile in append mode and
 * created when absent.
 */
#include "link/append_text_file.h"

#include <cstdarg>
#include <cstdint>
#include <string>

#include "link/format_text.h"
#include "link/private_file.h"
#include "platform/handle.h"

QX_PRINTCTL_BEGIN

int AppendTextFile(const char* fileName, const char* format, ...) {
  if (fileName == nullptr || fileName[0] == '\0' || format == nullptr) return 0;
  // The statistics file, like the log, may be named in the folder every user shares.
  plat::Handle file = OpenPrivateFile(fileName, plat::FileAccess::Append, plat::FileCreation::OpenAlways);
  if (file == plat::kInvalidHandle) return 0;
  va_list args;
  va_start(args, format);
  std::string text = FormatTextV(format, args);
  va_end(args);
  uint32_t written = 0;
  bool ok = plat::WriteFile(file, text.data(), static_cast<uint32_t>(text.size()), &written);
  // The file is closed even when the write failed, and a failed close also makes the result -1.
  if (!plat::CloseHandle(file)) ok = false;
  // The rejected inputs above also return 0, so only -1 signals a failed write or close.
  return ok ? 0 : -1;
}

QX_PRINTCTL_END
