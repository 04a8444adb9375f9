// Whether the printer behind an open controller is the one a caller's record
// names: the checks every exported operation of the older series runs before it
// sends a command.
#pragma once

#include "profile/build_profile.h"
#include "qx_types.h"

QX_PRINTCTL_BEGIN

class CUSBPrinterCtrlBaseMtx;
class CUSBPrinterCtrl4k;

// From the device's USB ids alone; a family id accepts each of its members.
bool CheckIdInfo(CUSBPrinterCtrlBaseMtx* controller, const QXDIDinfo* info);
// The exact model: a model with variants is asked its kind code, a series 12 or
// 13 printer its printer code; any other must have the record's id by its USB
// ids.
bool CheckIdInfo462(CUSBPrinterCtrl4k* controller, const QXDIDinfo* info);

QX_PRINTCTL_END
