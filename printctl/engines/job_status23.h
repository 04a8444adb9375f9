// The stages a job of the 23 family publishes in the shared job list, and how often its thread asks.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

inline constexpr int32_t kJobImageProcessing = 2;
inline constexpr int32_t kJobImageProcessed = 3;
inline constexpr int32_t kJobSending = 4;
inline constexpr int32_t kJobSent = 5;
inline constexpr int32_t kJobWaitingForPrintEnd = BuildProfile::kJobStatus.waitingForPrintEnd;
inline constexpr int32_t kJobPlacedOnSheet = BuildProfile::kJobStatus.placedOnSheet;
// What a job with nothing ahead of it reads.
inline constexpr int32_t kJobNothingAhead = BuildProfile::kJobStatus.free;

// Polls of the job ahead's status; of the printer and of a sheet's result.
inline constexpr uint32_t kJobStatusPollMs = 100;
inline constexpr uint32_t kPrinterPollMs = 500;

QX_PRINTCTL_END
