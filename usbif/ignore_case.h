// Text compared as the original platform compares device paths and ids: regardless of letter case.
#pragma once

#include <string_view>

namespace qx::usb {

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace qx::usb
