// The model scan over a printer's IEEE 1284 device-ID text. The text begins with a binary length
// whose bytes are often 0, so it is searched as bytes within the count the printer sent, never as a
// C string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

// The device-ID buffer, and the most bytes of a reply that are looked at.
inline constexpr uint32_t kDeviceIdSize = 256;

// A reply's count as far as the buffer holds it.
constexpr uint32_t ClampDeviceIdCount(uint32_t returned) { return returned < kDeviceIdSize ? returned : kDeviceIdSize; }

// Whether `text` stands wholly within the first `count` bytes; an empty text is always found.
bool ContainsDeviceIdText(const uint8_t* bytes, size_t count, std::string_view text);
// The printerID of the model text that matches at the smallest position (the first of the table at
// one position); -1 when none does.
int16_t FindModelInDeviceId(const uint8_t* bytes, size_t count);

QX_PRINTCTL_END
