// Model 52's printer memory as the printer sees it: the checked address block of a read or write, and
// the areas "A" and "E" whose known places are fields of the printer's state.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sim/model52/family52_state.h"

namespace qx::sim {

inline constexpr uint32_t kAddressBlockSize52 = 18;
inline constexpr uint8_t kAreaA52 = 'A';
inline constexpr uint8_t kAreaE52 = 'E';
inline constexpr uint32_t kAreaSizeA52 = 0x100;
inline constexpr uint32_t kAreaSizeE52 = 0x2000;

inline constexpr uint32_t kSerialAt52 = 0x30;  // A, kSerialLength52 bytes
inline constexpr uint32_t kSerialLength52 = 6;
inline constexpr uint32_t kSerialReportingAt52 = 0x11;  // A, 1 byte
inline constexpr uint32_t kSleepAt52 = 0x0205;          // E, 2 bytes little-endian
inline constexpr uint32_t kWaitTimeAt52 = 0x0405;       // E, 1 byte
inline constexpr uint32_t kResumeAt52 = 0x0605;         // E, 1 byte
inline constexpr uint32_t kPrintCount2At52 = 0x0700;    // E, 4 bytes little-endian
inline constexpr uint32_t kCutLimitAt52 = 0x0705;       // E, 1 byte
inline constexpr uint32_t kPrintCountAt52 = 0x0710;     // E, 4 bytes little-endian
inline constexpr uint32_t kHistoryAt52 = 0x0C00;        // E, kErrorHistorySize52 bytes

// Why the printer refuses an address block.
enum class AddressFault52 {
  kNone,
  kArea,               // neither "A" nor "E"
  kAreaComplement,     // byte 1 is not the letter's complement
  kLengthComplement,   // bytes 10..13 are not the complement of the length
  kAddressComplement,  // bytes 14..17 are not the complement of the address
  kRange,              // the bytes asked for run past the end of the area
  kDataLength,         // a write whose data is not as long as the block says
};

struct AddressBlock52 {
  uint8_t area = 0;
  uint32_t length = 0, address = 0;
  AddressFault52 fault = AddressFault52::kNone;
};

// Reads and checks an 18-byte block (big-endian numbers); a block of another size is kArea.
AddressBlock52 DecodeAddressBlock52(std::span<const uint8_t> block);
// 0 for a letter that names no area.
uint32_t AreaSize52(uint8_t area);

// Bytes of the areas that no state field stands for are kept here, so that what a host writes there
// reads back.
class MemoryMap52 {
 public:
  MemoryMap52();
  // `area`, `address` and `length` as a block that passed its checks.
  std::vector<uint8_t> Read(const Printer52State& state, uint8_t area, uint32_t address, uint32_t length) const;
  void Write(Printer52State& state, uint8_t area, uint32_t address, std::span<const uint8_t> data);

 private:
  std::vector<uint8_t> Image(const Printer52State& state, uint8_t area) const;

  std::vector<uint8_t> a_, e_;
};

}  // namespace qx::sim
