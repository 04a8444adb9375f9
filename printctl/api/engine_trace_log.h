// The log lines of the exports that only the newest model engines serve: the
// START line and the caller's record at TRACE.
#pragma once

#include "profile/build_profile.h"
#include "qx_types.h"

QX_PRINTCTL_BEGIN

void LogEngineExportStart(const char* name, const QXDIDinfo* pIDInfo);
// The refusal of a missing pointer: the two pointers (only pIDInfo when
// `recordName` is null), then the END line.
void LogEngineExportPointerRefusal(const char* name, const char* recordName, const void* record,
                                   const QXDIDinfo* pIDInfo);

QX_PRINTCTL_END
