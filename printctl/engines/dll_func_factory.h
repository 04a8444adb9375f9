// The engine factory: the model engine that serves a printer id.
#pragma once

#include <cstdint>
#include <memory>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

class CDllFunc;

// A new engine for the printer id, or none for an id no engine serves (and when memory runs out).
// The exported queries answer Error_NotSupported without one.
std::unique_ptr<CDllFunc> CreateDllFuncObj(int16_t printerID);

QX_PRINTCTL_END
