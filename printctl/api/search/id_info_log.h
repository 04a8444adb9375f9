// The log's lines of printer ID records, as the search exports write their arguments and results.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "qx_types.h"

QX_PRINTCTL_BEGIN

// At INFO: "    [<label>(<i>)] <record>" for each of the first `count` records, or "    [<label>] NULL"
// for a null array.
void LogIDInfoRecords(const char* label, const QXDIDinfo* records, uint32_t count);

QX_PRINTCTL_END
