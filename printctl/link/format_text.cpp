/*
 * Formats printf-style text into a std::string: a 512-byte stack buffer first, and one second pass
 * sized for longer output.
 */
#include "link/format_text.h"

#include <cstdio>

QX_PRINTCTL_BEGIN

std::string FormatTextV(const char* format, va_list args) {
  va_list copy;
  // The first vsnprintf uses up its list, so it runs on a copy and the original args stays usable
  // for the second pass.
  va_copy(copy, args);
  char small[512];
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  // One extra byte makes room for the NUL that vsnprintf writes; the resize then drops it.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(n));
  return text;
}

QX_PRINTCTL_END
