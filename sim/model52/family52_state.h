// What a virtual model-52 printer knows and answers from; tests set it and read it back. The settings,
// counters, serial number and error history are the printer's memory: reads and writes of memory see
// and change these fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qx::sim {

inline constexpr uint32_t kErrorHistorySize52 = 5120;

struct Printer52State {
  // Printer memory.
  std::string serial = "52A001";                                             // six characters (area "A" at 0x30)
  uint8_t serialReporting = 0x00;                                            // 0x80: off (A 0x11)
  uint32_t totalPrintCount = 1500;                                           // E 0x0710, little-endian
  uint32_t totalPrintCount2 = 52;                                            // E 0x0700, little-endian
  std::vector<uint8_t> history = std::vector<uint8_t>(kErrorHistorySize52);  // E 0x0C00
  uint8_t resume = 0x00;                                                     // 0x80: off (E 0x0605)
  uint8_t cutLimit = 0x00;                                                   // 1: off (E 0x0705)
  uint8_t waitTime = 5;                                                      // E 0x0405
  uint16_t sleep = 10;                                                       // E 0x0205, little-endian

  // Item answers.
  uint8_t mediaType = 0x21, mediaCode = 0x01;
  uint16_t restSheet = 300;
  // Items 0C 0D 0E 0F 13 0B, in this order: six characters each.
  std::array<std::string, 6> versions = {"V52.01", "V52.02", "V52.03", "V52.04", "V52.05", "V52.06"};
  uint16_t inkSkip = 0;      // item 2B
  uint16_t errorNumber = 0;  // the printer's own error number: status bytes 4..5
  std::array<uint8_t, 9> errorDetail = {};
  uint8_t state = 0, detail = 0, warning = 0;  // status bytes 15, 16, 17

  // Memory-check answers (state, detail), in turn; the last one stays.
  std::vector<std::pair<uint8_t, uint8_t>> memoryAnswers = {{0, 0}};

  // Jobs: the number the next image gets, the states a printing job shows (one per poll) before it
  // ends, the state of an image held for its sheet, and how a job ends (128, or 144 with the printer's
  // error number).
  uint16_t nextJobNo = 1;
  std::vector<uint8_t> printingStates = {16, 32, 80};
  uint8_t heldState = 80;
  uint8_t endState = 128;
  uint16_t endError = 0;

  std::string printOutputFolder;  // pictures of the printed sheets, when set
};

}  // namespace qx::sim
