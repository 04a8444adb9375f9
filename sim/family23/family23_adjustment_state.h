// The print-position adjustment a 23-family printer keeps (three signed 8-bit items) and its test
// mode, the only mode in which the items can be read or written.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace qx::sim {

struct Adjustment23 {
  std::array<int8_t, 3> items{};  // items 1, 2, 3
  bool testMode = false;
  // False: a faulty printer that acknowledges an item write but keeps the old value.
  bool keepsWrites = true;
};

struct AdjustmentWrite23 {
  int item = 0;  // 1..3
  int8_t value = 0;
};

// What the host asked of the adjustment, for tests to inspect.
struct AdjustmentRecord23 {
  uint32_t testModeOns = 0;
  uint32_t testModeEnds = 0;
  uint32_t itemReads = 0;
  std::vector<AdjustmentWrite23> writes;  // the latest acknowledged writes (kKeptRecordEntries), in order
  uint32_t refused = 0;                   // item reads and writes outside the test mode, or malformed
};

}  // namespace qx::sim
