/*
 * Peek first steps past phases whose time is up, then shows the current one; Poll also counts the
 * read against that phase's poll limit.
 */
#include "sim/series4k/family4k_status.h"

namespace qx::sim {

void StatusScript4k::Start(std::vector<StatusPhase4k> phases, uint32_t now) {
  phases_ = std::move(phases);
  index_ = 0;
  pollsInPhase_ = 0;
  phaseStart_ = now;
}

Status4k StatusScript4k::Peek(uint32_t now) {
  AdvanceByTime(now);
  return phases_.empty() ? Status4k{} : phases_[index_].status;
}

Status4k StatusScript4k::Poll(uint32_t now) {
  const Status4k shown = Peek(now);
  if (!phases_.empty()) {
    const uint32_t polls = phases_[index_].polls;
    if (polls != 0 && ++pollsInPhase_ >= polls) NextPhase(now);
  }
  return shown;
}

void StatusScript4k::AdvanceByTime(uint32_t now) {
  while (index_ + 1 < phases_.size()) {
    const uint32_t duration = phases_[index_].durationMs;
    // Unsigned difference: the tick counter wraps.
    if (duration == 0 || now - phaseStart_ < duration) return;
    // Starting the next phase at the time it was due, not at now, lets one read step through every
    // phase that ended since the last read.
    NextPhase(phaseStart_ + duration);
  }
}

void StatusScript4k::NextPhase(uint32_t start) {
  if (index_ + 1 >= phases_.size()) return;
  ++index_;
  pollsInPhase_ = 0;
  phaseStart_ = start;
}

}  // namespace qx::sim
