// What the layout stages write into the shared job list: how a job enters the print list, and what
// may be asked of a held group.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

// Kinds of print-list entries.
inline constexpr int32_t kPrintKindOwnSheet = 0;
inline constexpr int32_t kPrintKindPlacedImage = 1;  // an image on another job's sheet
inline constexpr int32_t kPrintKindComposedSheet = 2;

// Requests of a held group.
inline constexpr int32_t kHeldGroupPrintNow = 1;
inline constexpr int32_t kHeldGroupGiveUp = 2;
// A held image's thread looks at its group this often, without time-out.
inline constexpr uint32_t kHeldGroupPollMs = 500;

// The opening of every failed step's line on a job's thread.
inline constexpr const char* kPrintThreadError = "CDllFunc23::PrintThreadA Error : ";

QX_PRINTCTL_END
