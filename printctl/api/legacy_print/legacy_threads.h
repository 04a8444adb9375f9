// The worker threads of the older series' print jobs; each takes the job's CPrintData, owns it from
// its start and reports the job through the caller's callback as its last action.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

uint32_t thread_QXA4Print(void* arg);          // series 5, 6, 7, 9, 10 and BuildProfile::kLegacyPanelSeries
uint32_t thread_QXA4PrintSorter(void* arg);    // series 13 of the full build; the second has none
uint32_t thread_QXA4PrintSeries8(void* arg);   // series 8
uint32_t thread_QXA4PrintSeries4(void* arg);   // series 4

QX_PRINTCTL_END
