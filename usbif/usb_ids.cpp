#include "usbif/usb_ids.h"

#include <cctype>

#include "usbif/ignore_case.h"

namespace qx::usb {

namespace {

// Takes `prefix` (any case) and then a hex number of one to four digits from the front of `text`.
bool TakeField(std::string_view& text, std::string_view prefix, uint16_t* value) {
  if (text.size() < prefix.size() || !EqualsIgnoringCase(text.substr(0, prefix.size()), prefix)) {
    return false;
  }
  text.remove_prefix(prefix.size());
  uint32_t v = 0;
  size_t digits = 0;
  while (digits < 4 && digits < text.size() && std::isxdigit(static_cast<unsigned char>(text[digits]))) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[digits])));
    v = v * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
    ++digits;
  }
  if (digits == 0) {
    return false;
  }
  text.remove_prefix(digits);
  *value = static_cast<uint16_t>(v);
  return true;
}

}  // namespace

std::optional<UsbIds> ParseUsbIds(std::string_view hardwareId) {
  UsbIds ids{};
  if (!TakeField(hardwareId, "USB\\VID_", &ids.vendorId) || !TakeField(hardwareId, "&PID_", &ids.productId)) {
    return std::nullopt;
  }
  return ids;
}

}  // namespace qx::usb
