// How a model-16 reply's text goes into the caller's buffer. The two builds read replies the same way
// but hold them to different rules, each build's in a file of its own.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

// Whether a reply whose length digits read `length` may be read into a buffer of `bufferSize` bytes
// (`bufferSize` above 0).
bool ReplyLengthAccepted(int64_t length, uint32_t bufferSize);
// Puts the `length` bytes of an accepted reply's text into `buffer`, its CR made the terminator;
// false, with the buffer untouched, for a text the rule refuses.
bool TakeReplyText(const uint8_t* text, uint32_t length, uint8_t* buffer, uint32_t bufferSize);

QX_PRINTCTL_END
