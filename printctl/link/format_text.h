// printf-style formatting into a string of whatever length the text needs.
#pragma once

#include <cstdarg>
#include <string>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

std::string FormatTextV(const char* format, va_list args);

QX_PRINTCTL_END
