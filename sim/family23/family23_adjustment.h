// The test-mode commands of a 23-family printer, read from the printer's side: test mode on, the
// read of the three position-adjustment items, the write of one item, and the end of the test mode.
// Items travel as two upper-case hexadecimal digits each; the answers open with the reply mark.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "sim/family.h"
#include "sim/family23/family23_adjustment_state.h"

namespace qx::sim {

enum class Adjustment23Kind { kTestModeOn, kReadItems, kWriteItem, kEndTestMode };

struct AdjustmentCommand23 {
  Adjustment23Kind kind = Adjustment23Kind::kTestModeOn;
  int item = 0;       // kWriteItem: 1..3
  int8_t value = 0;   // kWriteItem
};

// Whether the frame is of the test-mode groups at all (ESC 'v' or ESC 'j').
bool IsAdjustmentFrame23(std::span<const uint8_t> frame);
// Nothing for a frame that is no well-formed test-mode command.
std::optional<AdjustmentCommand23> DecodeAdjustment23(std::span<const uint8_t> frame);

// Answers a frame of the test-mode groups and returns true; false for any other frame, which the
// family answers itself. Item reads and writes are answered only in test mode; outside it, and for a
// malformed frame, nothing is answered.
bool TakeAdjustment23(std::span<const uint8_t> frame, Adjustment23& state, AdjustmentRecord23& record,
                      FamilyContext& context);

}  // namespace qx::sim
