// One bulk-out transfer of a 4k-series host, decoded from the printer's side. A transfer carries
// exactly one command, written as long as it is: a command with a known opcode but the wrong length
// or shape is malformed, and bytes that open no known command are unknown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qx::sim {

inline constexpr uint8_t kEsc4k = 0x1B;
// Replies echo the command with this byte in place of ESC.
inline constexpr uint8_t kReplyLead4k = 0xE4;
inline constexpr size_t kInfoBlockSize4k = 48;
inline constexpr size_t kPrinterNumberSize4k = 10;

enum class Command4kKind {
  Unknown,
  Malformed,
  // Status, information and settings.
  InfoBlock,         // ESC V code 0                 code
  IndexedData,       // ESC r index 0                code = index
  PrinterValue,      // ESC K index 0                code = index
  AccessMode,        // ESC S lo hi                  value = access code
  TestMode,          // ESC v '1'|'0' 0              code = the character
  ErrorHistory,      // ESC j 6 E
  SetPrinterNumber,  // ESC E S 0x90 00 0A + 10      body = the number
  // Parameters, images and print-out.
  ParameterPage,     // ESC W + 48-byte page         code = page, body = the page
  SharpnessTable,    // ESC c 7 0 + length + table
  ContrastTableSet,  // ESC G id 0 + 768
  ContrastTableGet,  // ESC R id 0
  ImageHeader,       // ESC Z T depth left top width height
  MemoryClear,       // ESC Z C 0
  ReleaseMemory,     // ESC D
  PrintOut,          // ESC P letter 0               code = letter
  PrintCommandEx,    // ESC P letter 0 value         code = letter, value
  JobCancel,         // ESC q u i t 1
};

struct Command4k {
  Command4kKind kind = Command4kKind::Unknown;
  uint8_t code = 0;
  uint16_t value = 0;
  std::span<const uint8_t> body;  // points into the decoded transfer
};

Command4k DecodeCommand4k(std::span<const uint8_t> transfer);

}  // namespace qx::sim
