// The library's per-process global objects as the exports use them: the link layer's and the
// engines', all defined in engines/process_globals.cpp.
#pragma once

#include "engines/engine_globals.h"
#include "link/link_globals.h"
