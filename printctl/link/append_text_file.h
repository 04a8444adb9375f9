// Appending formatted text to a named file, for the debug outputs of the print engines.
#pragma once

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

// 0 and nothing written when the name is null or empty or the file cannot be opened; otherwise the
// result of closing the file (0, or -1 when the text could not be written). Takes no lock. Opened as the
// log is: a link at the name or a file of another user is refused, and a file created is its owner's only.
int AppendTextFile(const char* fileName, const char* format, ...) __attribute__((format(printf, 2, 3)));

QX_PRINTCTL_END
