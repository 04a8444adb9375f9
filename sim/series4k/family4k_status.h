// What a 4k-series printer shows in its status block, and how that changes while a host polls it:
// a script of phases, each shown for a number of status polls, for a time, or for good.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qx::sim {

// The fields of the status block the host reads (block byte positions in brackets).
struct Status4k {
  uint8_t stage = 0;             // [6] printing-stage character ('1', 'C', 'M', 'P', 'S', 'Y'); 0 idle
  uint16_t remainingSheets = 0;  // [8-9] sheets still to print in the current job
  uint16_t statusCode = 0;       // [10-11]
  uint8_t errorA = 0;            // [12]
  uint8_t errorB = 0;            // [13]
  uint16_t errorCode = 0;        // [14-15]
  uint8_t memoryFlags = 0;       // [16] bits 7 and 6: the two print frames in use; 0xFF busy
};

// A phase ends after `polls` status reads or `durationMs` on the platform clock, whichever comes
// first; with both 0 it never ends. The last phase of a script stays once reached.
struct StatusPhase4k {
  Status4k status;
  uint32_t polls = 0;
  uint32_t durationMs = 0;
};

class StatusScript4k {
 public:
  // Starts `phases` at `now`; an empty script shows an idle printer.
  void Start(std::vector<StatusPhase4k> phases, uint32_t now);
  // What a status read at `now` sees; the read counts as a poll of the phase it sees.
  Status4k Poll(uint32_t now);
  // What a read at `now` would see, without counting a poll.
  Status4k Peek(uint32_t now);
  // The phase shown now (0 for an empty script).
  size_t phaseIndex() const { return index_; }

 private:
  void AdvanceByTime(uint32_t now);
  void NextPhase(uint32_t start);

  std::vector<StatusPhase4k> phases_;
  size_t index_ = 0;
  uint32_t pollsInPhase_ = 0;
  uint32_t phaseStart_ = 0;
};

}  // namespace qx::sim
