// What the printers of the R85 and 41 lines do with their maintenance commands: a deck heats only
// while it reports nothing.
#pragma once

#include <cstdint>

#include "sim/family23/family23_config.h"

namespace qx::sim {

// Whether the pre-heat for deck character `deckChar` is taken: '1' and '2' need that deck clear,
// '0' either deck of the unit (a single-deck printer has only deck 1). A deck is clear when its
// status bytes report no state and no error (a warning does not count).
bool TakesPreHeat23(const Printer23Config& config, uint8_t deckChar);

}  // namespace qx::sim
