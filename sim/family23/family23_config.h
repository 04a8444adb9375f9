// What a virtual printer of the 23 family is and holds: its member (product line, model character,
// dual-deck unit), and the state it reports through its commands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/family23/family23_adjustment_state.h"

namespace qx::sim {

// The product lines of the family, told apart by their USB product id and device-ID model text.
enum class Line23 { k23, kR85, k41 };

struct VersionEntry23 {
  std::string text;     // 6 characters; shorter ones are padded with blanks
  uint16_t number = 0;
};

struct Deck23 {
  std::array<uint8_t, 6> status{};  // 0..1 state, 2 warning, 3..5 error
  uint8_t inkSkipState = 0;
  uint8_t mediaType = 0x01;
  uint8_t mediaSize = 0x01;
  uint16_t paperRemain = 400;
  // The count left once every queued job is printed; unset: paperRemain.
  std::optional<uint16_t> remainAfterAllJobs;
  // Counters keep their low eight decimal digits, as the printer's BCD fields do.
  uint32_t totalPrintCount = 0;   // deck-block bytes 26..29
  uint32_t totalPrintCount2 = 0;  // deck-block bytes 9..12
  // Print sizes this deck can take, as the size check's two values in frame order; empty: any.
  std::vector<std::pair<uint16_t, uint16_t>> printableSizes;
  std::array<uint8_t, 320> errorHistory{};
};

struct Printer23Config {
  Line23 line = Line23::k23;
  char modelChar = '^';
  bool dualDeck = false;
  std::string serial;  // up to 6 characters; empty: the device's serial
  std::array<VersionEntry23, 7> versions = DefaultVersions();
  uint8_t sleepTime = 0;                   // written by the sleep setting
  uint8_t iSerial = 0x00;                  // 0x80 off, 0x00 on
  uint8_t initialSettingP = 0x00;          // 0x80 off, 0x00 on
  std::array<uint8_t, 3> infoExtra{};      // block bytes 34..36
  uint8_t printSizeAnswer = 0;             // the size check's general answer: 0, 1 busy, 255 cannot
  // The busy mark after each wake-up: shown for this many information replies, and for this long
  // (scaled milliseconds); whichever lasts longer.
  uint32_t wakeBusyPolls = 0;
  uint32_t wakeBusyMs = 0;
  // A print taken runs this long (scaled milliseconds) and for this many job-status polls before it
  // has finished; both 0: finished at the next command.
  uint32_t printTimeMs = 0;
  uint32_t printPolls = 0;
  // Where each print taken is written as pictures (PNG); empty: nowhere. The folder must exist.
  std::string printOutputFolder;
  std::array<Deck23, 2> decks{};           // deck 1, deck 2
  Adjustment23 adjustment;                 // the test mode and its position-adjustment items

  Deck23& deck(int n) { return decks[n == 2 ? 1 : 0]; }
  const Deck23& deck(int n) const { return decks[n == 2 ? 1 : 0]; }

  static std::array<VersionEntry23, 7> DefaultVersions();
  // The unit with that printer id (31, 32, 2100, 2101, 2120, 2121, 2130, 2131; R85 35, 36, 2140,
  // 2141; 41 44, 2300); nothing for deck ids and other ids.
  static std::optional<Printer23Config> ForPrinterId(int printerId);
  // Those ids, each line's in turn.
  static std::vector<int> UnitPrinterIds();
};

// Record `record` (0..4) of history entry `entry` (0..3): its codes at bytes 7 and 1, its count as
// eight BCD digits at bytes 12..15. False for an index out of range.
bool PutHistoryRecord(Deck23* deck, size_t entry, size_t record, uint8_t code1, uint8_t code2, uint32_t count);
// The eight BCD digits of a counter (its low eight decimal digits), most significant first.
std::array<uint8_t, 4> Bcd8(uint32_t value);

uint16_t ProductIdOf(Line23 line);
// The IEEE 1284 device-ID text the line answers.
std::string DeviceIdOf(Line23 line);

}  // namespace qx::sim
