/*
 * Finds a device-interface path's brace-delimited class part, then uses it both to split off a
 * pipe name after a backslash and to test whether the path ends in the printer or Qormant
 * interface class, ignoring letter case.
 */
#include "usbif/device_path.h"

#include "usbif/ignore_case.h"

namespace qx::usb {

namespace {

// The position of the class part's "{" and "}", or null.
std::optional<std::pair<size_t, size_t>> ClassPart(std::string_view path) {
  size_t open = path.find('{');
  if (open == std::string_view::npos) {
    return std::nullopt;
  }
  // The search for "}" starts at the first "{", so a "}" earlier in the path is ignored.
  size_t close = path.find('}', open);
  if (close == std::string_view::npos) {
    return std::nullopt;
  }
  return std::make_pair(open, close);
}

}  // namespace

std::optional<PipePath> SplitPipePath(std::string_view path) {
  auto part = ClassPart(path);
  if (!part) {
    return std::nullopt;
  }
  size_t slash = path.rfind('\\');
  if (slash == std::string_view::npos || slash < part->second) {
    return PipePath{std::string(path), std::nullopt};
  }
  return PipePath{std::string(path.substr(0, slash)), std::string(path.substr(slash + 1))};
}

namespace {

bool EndsInClass(std::string_view devicePath, std::string_view interfaceClass) {
  auto part = ClassPart(devicePath);
  // The "}" must be the last character, and the compared text runs from "{" to the end, so a path
  // with "\PIPE01" after the class never matches.
  return part && part->second + 1 == devicePath.size() &&
         EqualsIgnoringCase(devicePath.substr(part->first), interfaceClass);
}

}  // namespace

bool IsPrinterInterfacePath(std::string_view devicePath) { return EndsInClass(devicePath, kPrinterInterfaceClass); }

bool HasInterfaceClassOf(std::string_view devicePath, unsigned classes) {
  return ((classes & kTakesPrinterClass) != 0 && EndsInClass(devicePath, kPrinterInterfaceClass)) ||
         ((classes & kTakesQormantClass) != 0 && EndsInClass(devicePath, kQormantInterfaceClass));
}

}  // namespace qx::usb
