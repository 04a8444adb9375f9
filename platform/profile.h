// Settings files: "[section]" headers and "key=value" lines, names compared without case,
// "\r\n" and "\n" line ends.
#pragma once

#include <cstdint>
#include <string>

namespace qx::plat {

// Copies the value (or `defaultValue` when the file, section or key is missing) into `buffer`, cut to
// size - 1 characters and terminated; returns the number of characters copied.
uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                 char* buffer, uint32_t size, const std::string& file);
// The value's leading decimal integer (optional sign), or `defaultValue` when missing.
int32_t GetPrivateProfileInt(const char* section, const char* key, int32_t defaultValue,
                             const std::string& file);

}  // namespace qx::plat
