/*
 * Decides whether a pre-heat is taken from the status bytes of the decks that its deck character
 * names.
 */
#include "sim/family23/family23_r85.h"

namespace qx::sim {

namespace {

constexpr size_t kWarningByte = 2;

// The warning byte is ignored, so {0, 0, 0x80, 0, 0, 0} counts as clear.
bool IsClear(const Deck23& deck) {
  for (size_t i = 0; i < deck.status.size(); ++i) {
    if (i != kWarningByte && deck.status[i] != 0) return false;
  }
  return true;
}

}  // namespace

bool TakesPreHeat23(const Printer23Config& config, uint8_t deckChar) {
  const bool deck1 = IsClear(config.deck(1));
  // Deck 2 counts only on a dual-deck unit.
  const bool deck2 = config.dualDeck && IsClear(config.deck(2));
  switch (deckChar) {
    case '1': return deck1;
    case '2': return deck2;
    default: return deck1 || deck2;
  }
}

}  // namespace qx::sim
