/*
 * Compares two strings byte by byte after upper-casing each as unsigned char, so strings of
 * different lengths never match.
 */
#include "usbif/ignore_case.h"

#include <algorithm>
#include <cctype>

namespace qx::usb {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

}  // namespace qx::usb
