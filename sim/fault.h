// Faults a test injects into a device function.
#pragma once

#include <cstdint>

namespace qx::sim {

enum class FaultKind {
  NoReply,         // the request is never answered (and not delivered to the device)
  ShortTransfer,   // a read answers at most `limit` bytes; a write accepts at most `limit` bytes
  FailedTransfer,  // the request answers kFailed (and is not delivered to the device)
  FailedOpen,      // an open answers kOpenRefused
};

// Which requests a fault hits.
enum FaultTarget : uint8_t {
  kOnWrite = 1,
  kOnRead = 2,
  kOnIoControl = 4,
  kOnOpen = 8,
  kOnTransfers = kOnWrite | kOnRead | kOnIoControl,
};

struct Fault {
  static constexpr uint32_t kEveryTime = 0;

  FaultKind kind = FaultKind::FailedTransfer;
  uint8_t targets = kOnTransfers;  // FailedOpen always targets opens; a short transfer spares opens
  uint32_t times = kEveryTime;     // requests it hits before it lapses; kEveryTime: until cleared
  uint32_t limit = 0;              // ShortTransfer only
  uint32_t after = 0;              // requests of its targets it lets pass before it first hits
  uint32_t minBytes = 0;           // writes of fewer bytes go by it, neither hit nor let pass
};

}  // namespace qx::sim
