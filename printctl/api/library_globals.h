// The library's per-process global objects as the exports use them: the link layer's and the
// engines', defined in link/link_globals.cpp and engines/engine_globals.cpp.
#pragma once

#include "engines/engine_globals.h"
#include "link/link_globals.h"
