// Which process holds which USB handle of a printer. The transport sets and clears the flags; this
// file only empties them.
#pragma once

#include "build_profile.h"
#include "link/qxddat.h"

QX_PRINTCTL_BEGIN

// No lock: the first attach on the machine uses it.
void InitUsbBusyRecord(UsbBusyRecord& record);
void ResetUsbBusyTable();

QX_PRINTCTL_END
