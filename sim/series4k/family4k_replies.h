// The bytes a 4k-series printer answers, built from its state.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/series4k/family4k_command.h"
#include "sim/series4k/family4k_state.h"
#include "sim/series4k/family4k_status.h"

namespace qx::sim {

using Bytes4k = std::vector<uint8_t>;

// Information blocks (ESC V code 0): 48 bytes, code and '.' first.
Bytes4k StatusBlock4k(const Status4k& status);        // '0'
Bytes4k CounterBlock4k(const Printer4kState& state);  // '#'
Bytes4k MediaBlock4k(const Printer4kState& state);    // '$'
Bytes4k PaperBlock4k(const Printer4kState& state);    // '!'

// Indexed data (ESC r index 0): E4 'r' index, 16-bit length, the data.
Bytes4k IndexedData4k(uint8_t index, std::span<const uint8_t> data);
// The 24 bytes of index 110: the serial as six UTF-16LE characters in bytes 12-23 (a
// shorter serial is padded with NUL characters).
Bytes4k SerialData4k(const std::string& serial);

Bytes4k PrinterValueReply4k(uint8_t index, uint16_t value);  // E4 K index 00 02 value
Bytes4k DoneReply4k();                                       // E4 D O N E
// E4 j 6 E and 20 entries of 16 characters: code1 and code2 in hexadecimal, the count in six
// decimal digits, six filler characters. Entries not in the history read as zeros.
Bytes4k ErrorHistoryReply4k(const std::vector<ErrorHistoryEntry4k>& history);

}  // namespace qx::sim
