// The engines' per-process global object, defined in engines/engine_globals.cpp and built before
// every other global object of the library, the link layer's among them.
#pragma once

#include "profile/build_profile.h"
#include "engines/print_data_list.h"

QX_PRINTCTL_BEGIN

// Every print job's CPrintData while its thread runs; built before the shared lists.
extern CPrintDataList& g_printDataList;

QX_PRINTCTL_END
