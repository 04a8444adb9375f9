/*
 * Writes an export's END log line and names the result codes it knows, so callers can return End's
 * value directly as their result.
 */
#include "api/export_step_log.h"

#include "profile/build_exports.h"

QX_PRINTCTL_BEGIN

int32_t ExportStepLog::End(int32_t result, bool named) const {
  if (!enabled_) return result;
  // A name is used only when both the call and the log allow it; codes ResultName does not list
  // come back null and fall through to the numeric line.
  const char* text = named && namesResults_ ? ResultName(result) : nullptr;
  if (text != nullptr) {
    WriteLog(kLogError, "%s << END << [%s]\r\n", name_, text);
  } else {
    WriteLog(kLogError, "%s << END << [%d]\r\n", name_, result);
  }
  return result;
}

const char* ExportStepLog::ResultName(int32_t result) {
  switch (result) {
    case Error_NoError:
      return "Error_NoError";
    case Error_Something:
      return "Error_Something";
    case Error_Printing_Busy:
      return "Error_Printing_Busy";
    case Error_FuncParamError:
      return "Error_FuncParamError";
    case Error_MemAllocError:
      return "Error_MemAllocError";
    case Error_NotSupported:
      return "Error_NotSupported";
    default:
      return nullptr;
  }
}

QX_PRINTCTL_END
