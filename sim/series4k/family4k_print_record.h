// What a 4k-series printer keeps of the prints a host sends it: the settings of its print path, each
// job as it took it, and what it would not take.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qx::sim {

inline constexpr size_t kPageSize4k = 48;
// The image header's depth code of 16-bit planes.
inline constexpr uint8_t kDepth16 = 0x10;
inline constexpr size_t kContrastTableSize4k = 768;
inline constexpr size_t kKeptPrints4k = 16;
inline constexpr size_t kKeptRefusals4k = 16;

using Page4k = std::array<uint8_t, kPageSize4k>;

struct Print4kSettings {
  uint32_t sheetTimeMs = 1000;  // one sheet, through its four printing stages
  // Where each print taken is written as pictures (PNG); empty: nowhere. The folder must exist.
  std::string printOutputFolder;
  // The three contrast tables a host writes and reads back; as they leave the factory, straight.
  std::array<uint8_t, kContrastTableSize4k> contrastTables = [] {
    std::array<uint8_t, kContrastTableSize4k> t{};
    for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<uint8_t>(i % 256);
    return t;
  }();
};

// One plane as the printer took it: its header's fields and its samples, rows from the top of the
// print (the host sends the bottom row first). 8-bit planes hold 0..255.
struct Plane4k {
  uint8_t depth = 0;  // 0x00 8-bit samples, 0x10 16-bit samples
  uint16_t left = 0, top = 0, width = 0, height = 0;
  std::vector<uint16_t> samples;
};

struct ReceivedPrint4k {
  uint32_t sequence = 0;  // 1 for the first print the printer took
  uint8_t printOut = 0;   // the letter of the print-out that started it ('U' for the sorter's, 'X' matte)
  std::optional<uint16_t> sorterValue;  // the value of the sorter's print-out
  std::map<uint8_t, Page4k> pages;      // the parameter pages in force, by name
  std::vector<uint8_t> sharpnessTable;  // the latest sharpening table, if one came
  uint16_t copies = 1;
  // The colour planes in the order they came: red, green, blue for 8-bit planes; for 16-bit
  // planes the host's sample order, blue, green, red.
  std::vector<Plane4k> planes;
  std::optional<Plane4k> matte;
  uint8_t frame = 0;          // the memory frame it printed from (0x80 or 0x40)
  uint16_t sheetsPrinted = 0;  // so far
  bool cancelled = false;
  std::vector<std::string> files;  // the pictures written of it
};

struct PrintRefusal4k {
  std::string reason;
};

struct Print4kRecord {
  uint32_t receivedPrints = 0;           // every print taken
  std::vector<ReceivedPrint4k> prints;   // the latest (kKeptPrints4k), oldest first
  uint32_t refusedInputs = 0;            // every page, table, plane or print-out refused
  std::vector<PrintRefusal4k> refusals;  // the latest (kKeptRefusals4k), oldest first
  uint32_t memoryClears = 0;
  uint32_t memoryReleases = 0;
  uint32_t cancels = 0;
  uint32_t contrastTablesWritten = 0;
  uint32_t printOutputFailures = 0;  // prints whose pictures could not be written
  std::string lastPrintOutputError;
};

}  // namespace qx::sim
