// The troubles a simulated printer can be put into, so that an application's error path can be
// tried: the states its status replies report (paper out, cover open, an error, busy), transfers that
// fail or come up short, and a device that is unplugged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qx::sim {

enum class Trouble {
  kNone,            // normal: every trouble cleared, an unplugged device plugged back
  kPaperOut,        // the status reports that the paper (the sheets) ran out
  kCoverOpen,       // the status reports an open cover
  kError,           // the status reports a printer error (a jam)
  kBusy,            // the status reports a printer busy with something of its own
  kFailedTransfer,  // every bulk transfer fails
  kShortTransfer,   // every bulk transfer moves one byte at most
  kUnplugged,       // the device is gone, as a real unplug leaves it
};

// The troubles a family's status replies show; the others act on the device's transfers.
inline bool IsStatusTrouble(Trouble trouble) {
  return trouble == Trouble::kPaperOut || trouble == Trouble::kCoverOpen || trouble == Trouble::kError ||
         trouble == Trouble::kBusy;
}

// "none", "paper-out", "cover-open", "error", "busy", "failed-transfer", "short-transfer", "unplugged".
std::string TroubleName(Trouble trouble);
std::optional<Trouble> TroubleNamed(std::string_view name);
// Every name, in the order above, separated by ", ".
std::string TroubleNames();

}  // namespace qx::sim
