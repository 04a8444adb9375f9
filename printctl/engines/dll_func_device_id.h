// What an engine's model answers to: the same record in both builds' engine bases.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

// The vendor id, product id and device-ID model entry ("MDL:...;") an engine's model answers to.
struct DllFuncDeviceID {
  uint16_t vendorId;
  uint16_t productId;
  char modelText[32];  // zero-padded
};
static_assert(sizeof(DllFuncDeviceID) == 36);

QX_PRINTCTL_END
