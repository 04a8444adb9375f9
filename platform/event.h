// Events within one process, manual or auto reset, waited for through their handle.
#pragma once

#include "platform/handle.h"

namespace qx::plat {

Handle CreateEvent(bool manualReset, bool initialState);
bool SetEvent(Handle h);
bool ResetEvent(Handle h);

}  // namespace qx::plat
