/*
 * Maps each printer id of the 23 family to a unit description and builds the values its replies
 * carry. ForPrinterId and UnitPrinterIds read one shared table, so both follow its order.
 * ProductIdOf and DeviceIdOf give each line's identity. Bcd8 packs counters both for the
 * information block and for the error-history records that PutHistoryRecord writes.
 */
#include "sim/family23/family23_config.h"

#include <algorithm>

#include "sim/family23/family23_layout.h"

namespace qx::sim {

namespace {

struct Member23 {
  int printerId;
  Line23 line;
  char modelChar;
  bool dualDeck;
};

// One row per unit, looked up by printer id; an id not listed here has no configuration.
constexpr Member23 kMembers[] = {
    {31, Line23::k23, '_', false},    {32, Line23::k23, '_', true},
    {2100, Line23::k23, '^', false},  {2101, Line23::k23, '^', true},
    {2120, Line23::k23, 'V', false},  {2121, Line23::k23, 'V', true},
    {2130, Line23::k23, 'P', false},  {2131, Line23::k23, 'P', true},
    {35, Line23::kR85, '_', false},   {36, Line23::kR85, '_', true},
    {2140, Line23::kR85, '^', false}, {2141, Line23::kR85, '^', true},
    {44, Line23::k41, '_', false},    {2300, Line23::k41, '^', false},
};

}  // namespace

std::array<VersionEntry23, 7> Printer23Config::DefaultVersions() {
  std::array<VersionEntry23, 7> versions;
  for (size_t i = 0; i < versions.size(); ++i) {
    // Entry i gets the text "V1.00" followed by digit i and the number 0x0100 + i; entry 3, for
    // example, is "V1.003" with 0x0103.
    versions[i].text = "V1.00" + std::string(1, static_cast<char>('0' + i));
    versions[i].number = static_cast<uint16_t>(0x0100 + i);
  }
  return versions;
}

// Sets only line, model character and dual-deck flag. Every other field keeps its default, so
// serial stays empty and versions come from DefaultVersions.
std::optional<Printer23Config> Printer23Config::ForPrinterId(int printerId) {
  for (const Member23& m : kMembers) {
    if (m.printerId != printerId) continue;
    Printer23Config config;
    config.line = m.line;
    config.modelChar = m.modelChar;
    config.dualDeck = m.dualDeck;
    return config;
  }
  return std::nullopt;
}

// Takes two decimal digits per byte from the low end. For 10203 that gives 0x03, then 0x02, then
// 0x01, then 0x00, stored back to front as {0x00, 0x01, 0x02, 0x03}. Digits beyond the eighth are
// dropped.
std::array<uint8_t, 4> Bcd8(uint32_t value) {
  std::array<uint8_t, 4> bcd{};
  for (int i = 3; i >= 0; --i) {
    const uint32_t low = value % 10, high = value / 10 % 10;
    bcd[static_cast<size_t>(i)] = static_cast<uint8_t>(high << 4 | low);
    value /= 100;
  }
  return bcd;
}

bool PutHistoryRecord(Deck23* deck, size_t entry, size_t record, uint8_t code1, uint8_t code2, uint32_t count) {
  using namespace family23;
  if (entry >= kHistoryEntries || record >= kHistoryRecords) return false;
  // Records are laid out entry by entry, five to an entry. Entry 1, record 2 starts at (1*5+2)*16
  // = 112, with its count at bytes 124..127. The largest index pair ends at byte 320, the
  // history's size.
  uint8_t* r = deck->errorHistory.data() + (entry * kHistoryRecords + record) * kHistoryRecordBytes;
  r[kRecordCode1At] = code1;
  r[kRecordCode2At] = code2;
  const auto bcd = Bcd8(count);
  std::copy(bcd.begin(), bcd.end(), r + kRecordCountAt);
  return true;
}

std::vector<int> Printer23Config::UnitPrinterIds() {
  std::vector<int> ids;
  for (const Member23& m : kMembers) ids.push_back(m.printerId);
  return ids;
}

uint16_t ProductIdOf(Line23 line) {
  switch (line) {
    case Line23::k23: return 0x2100;
    case Line23::kR85: return 0x2140;
    case Line23::k41: return 0x2300;
  }
  // Reached only for a value outside the three enumerators.
  return 0;
}

std::string DeviceIdOf(Line23 line) {
  switch (line) {
    case Line23::k23: return "MDL:QX85D23D264D;CLS:PRINTER;";
    case Line23::kR85: return "MDL:VU85D23D264D;CLS:PRINTER;";
    case Line23::k41: return "MDL:QXD41D;CLS:PRINTER;";
  }
  return {};
}

}  // namespace qx::sim
