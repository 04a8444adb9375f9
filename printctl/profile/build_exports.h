// The public header of the build being compiled, for the code both builds share: its records and the
// exports it defines (a source file includes one of the two, never both).
#pragma once
#if defined(QX_BUILD_PROFILE_SECOND)
#include "pelvant.h"
#else
#include "fendral.h"
#endif
