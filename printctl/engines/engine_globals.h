// The engines' per-process global object, defined with the link layer's in one file
// (engines/process_globals.cpp) and built before all of them.
#pragma once

#include "build_profile.h"
#include "engines/print_data_list.h"

QX_PRINTCTL_BEGIN

// Every print job's CPrintData while its thread runs; built before the shared lists.
extern CPrintDataList g_printDataList;

QX_PRINTCTL_END
