// The engine of model 16 of the build being compiled: the full build's runs on the 23 family's engine
// (series 18), the second build's on the engine base (series 12).
#pragma once
#if defined(QX_BUILD_PROFILE_SECOND)
#include "second/dll_func16_series12.h"
#else
#include "engines/model16/dll_func16_series18.h"
#endif
