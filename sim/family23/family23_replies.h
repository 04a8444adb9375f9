// The replies of a 23-family printer, built from its state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/family23/family23_config.h"

namespace qx::sim {

// The information reply for the deck character '0', '1' or '2': 256 bytes for '0', else 192.
// `busy` puts the busy mark in; `serial` is the 6-character serial the block carries. A single-deck
// printer reports an empty second deck.
std::vector<uint8_t> InfoReply23(const Printer23Config& config, uint8_t deckChar, bool busy,
                                 const std::string& serial);
// The job-status reply for `jobNo` with the job's four state bytes.
std::vector<uint8_t> JobStatusReply23(const Printer23Config& config, uint16_t jobNo,
                                      const std::array<uint8_t, 4>& jobState);
// Whether the deck can print the size of the size check's two values (any size when it lists none).
bool CanPrintSize23(const Deck23& deck, uint16_t first, uint16_t second);
// The size check's answer: the general answer, then per deck 0 when it can print the size, else 1.
std::vector<uint8_t> PrintSizeReply23(const Printer23Config& config, uint16_t first, uint16_t second);
std::vector<uint8_t> MediaRemainReply23(const Printer23Config& config, uint8_t deckChar);
// The deck's 320 history bytes as upper-case hexadecimal characters.
std::vector<uint8_t> ErrorHistoryReply23(const Printer23Config& config, uint8_t deckChar);

}  // namespace qx::sim
