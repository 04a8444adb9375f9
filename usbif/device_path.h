// Device-interface paths: prefix "#" ids "#" instance "#" class, optionally followed by "\" and a
// pipe name, e.g. \\?\usb#vid_7f3e&pid_0101#5A1234&0#{5c1e0b27-94ad-4f63-b8d2-e07a31c96f45}\PIPE01
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qx::usb {

// The interface class that the printers' USB driver registers.
inline constexpr std::string_view kPrinterInterfaceClass = "{5C1E0B27-94AD-4F63-B8D2-E07A31C96F45}";
// The interface class of the driver that Qormant comes with. A printer installed with that driver is
// one device of this class only: Qorvane does not see it, Qormant sees nothing else.
inline constexpr std::string_view kQormantInterfaceClass = "{8D3F61A4-2B7C-4E95-A0D6-93C4E1B25F07}";

// The interface classes an interface library takes, as bits.
enum InterfaceClassBits : unsigned {
  kTakesPrinterClass = 1u << 0,
  kTakesQormantClass = 1u << 1,
};

struct PipePath {
  std::string devicePath;           // everything before the pipe's "\"
  std::optional<std::string> pipe;  // none: the device's control channel
};

// Splits at the last "\" after the "{...}" class part; null for a path without a class part.
std::optional<PipePath> SplitPipePath(std::string_view path);
// True when the path ends in the printers' interface class (in any letter case).
bool IsPrinterInterfacePath(std::string_view devicePath);
// True when the path ends in one of the classes of `classes` (InterfaceClassBits).
bool HasInterfaceClassOf(std::string_view devicePath, unsigned classes);

}  // namespace qx::usb
