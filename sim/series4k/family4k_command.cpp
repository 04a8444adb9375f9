/*
 * Decodes one bulk-out transfer, ESC then an opcode byte, into a Command4k: the opcode picks the
 * kind, and each kind demands an exact length and fixed bytes. Transfers shorter than two bytes,
 * not starting with ESC, or with an unknown opcode are Unknown. A known opcode in the wrong shape
 * is Malformed, with no code, value or body. The body is a span into the transfer, so it is valid
 * only while the caller's data is.
 */
#include "sim/series4k/family4k_command.h"

#include <algorithm>

namespace qx::sim {

namespace {

using Kind = Command4kKind;

// The caller ensures both bytes exist; bytes 0x03 0x00 give 768.
uint16_t BigEndian16(std::span<const uint8_t> d, size_t at) {
  return static_cast<uint16_t>(d[at] << 8 | d[at + 1]);
}

Command4k Of(Kind kind, uint8_t code = 0, uint16_t value = 0, std::span<const uint8_t> body = {}) {
  Command4k c;
  c.kind = kind;
  c.code = code;
  c.value = value;
  c.body = body;
  return c;
}

// A known opcode: the command when the transfer has its shape, else malformed.
Command4k Shaped(bool fits, Kind kind, uint8_t code = 0, uint16_t value = 0,
                 std::span<const uint8_t> body = {}) {
  if (!fits) return Of(Kind::Malformed);
  return Of(kind, code, value, body);
}

// ESC op x 0: the four-byte commands with one argument byte.
Command4k FourByte(std::span<const uint8_t> d, Kind kind) {
  return Shaped(d.size() == 4 && d[3] == 0, kind, d.size() > 2 ? d[2] : 0);
}

Command4k DecodeImageOrClear(std::span<const uint8_t> d) {
  if (d.size() > 2 && d[2] == 'T') {
    // An image header is exactly 12 bytes, and its code is byte 3, either 0x00 or 0x10.
    const bool fits = d.size() == 12 && (d[3] == 0x00 || d[3] == 0x10);
    return Shaped(fits, Kind::ImageHeader, fits ? d[3] : 0);
  }
  if (d.size() > 2 && d[2] == 'C') return Shaped(d.size() == 4 && d[3] == 0, Kind::MemoryClear);
  return Of(Kind::Malformed);
}

Command4k DecodePrint(std::span<const uint8_t> d) {
  if (d.size() == 4 && d[3] == 0) return Of(Kind::PrintOut, d[2]);
  // Four bytes give a print-out with code byte 2; six bytes give the extended command, with bytes
  // 4 and 5 as its value.
  if (d.size() == 6 && d[3] == 0) return Of(Kind::PrintCommandEx, d[2], BigEndian16(d, 4));
  return Of(Kind::Malformed);
}

Command4k DecodePrinterNumber(std::span<const uint8_t> d) {
  // Bytes 4 and 5 must state the printer number's size, and the number follows them to the end.
  const bool fits = d.size() == 6 + kPrinterNumberSize4k && d[2] == 'S' && d[3] == 0x90 &&
                    BigEndian16(d, 4) == kPrinterNumberSize4k;
  return Shaped(fits, Kind::SetPrinterNumber, 0, 0, fits ? d.subspan(6) : std::span<const uint8_t>{});
}

Command4k DecodeSharpnessTable(std::span<const uint8_t> d) {
  // The length in bytes 4 and 5 must match what follows, so a 10-byte transfer must state 4. The
  // size is checked first so that both length bytes exist.
  const bool fits = d.size() >= 6 && d[2] == 7 && d[3] == 0 && d.size() == 6u + BigEndian16(d, 4);
  return Shaped(fits, Kind::SharpnessTable, 0, fits ? BigEndian16(d, 4) : 0,
                fits ? d.subspan(6) : std::span<const uint8_t>{});
}

Command4k DecodeParameterPage(std::span<const uint8_t> d) {
  // The body keeps the page code and the '.' at its start, which is why Family4k counts page
  // offsets from the page code.
  const bool fits = d.size() == 2 + kInfoBlockSize4k && d[3] == '.';
  return Shaped(fits, Kind::ParameterPage, fits ? d[2] : 0, 0,
                fits ? d.subspan(2) : std::span<const uint8_t>{});
}

}  // namespace

Command4k DecodeCommand4k(std::span<const uint8_t> d) {
  if (d.size() < 2 || d[0] != kEsc4k) return Of(Kind::Unknown);
  // Argument bytes 2 and 3; 0 where the transfer is shorter, which no shape below accepts.
  const uint8_t a = d.size() > 2 ? d[2] : 0;
  const uint8_t b = d.size() > 3 ? d[3] : 0;
  switch (d[1]) {
    case 'D':
      return Shaped(d.size() == 2, Kind::ReleaseMemory);
    case 'V':
      return FourByte(d, Kind::InfoBlock);
    case 'r':
      return FourByte(d, Kind::IndexedData);
    case 'K':
      return FourByte(d, Kind::PrinterValue);
    case 'R':
      return FourByte(d, Kind::ContrastTableGet);
    case 'S':
      // The access code is little-endian: bytes 0x34 0x12 give 0x1234.
      return Shaped(d.size() == 4, Kind::AccessMode, 0, static_cast<uint16_t>(a | b << 8));
    case 'v':
      return Shaped(d.size() == 4 && b == 0 && (a == '0' || a == '1'), Kind::TestMode, a);
    case 'j':
      return Shaped(d.size() == 4 && a == '6' && b == 'E', Kind::ErrorHistory);
    case 'E':
      return DecodePrinterNumber(d);
    case 'W':
      return DecodeParameterPage(d);
    case 'c':
      return DecodeSharpnessTable(d);
    case 'G':
      // A 4-byte header followed by a 768-byte table; only byte 2 is kept, as the code.
      return Shaped(d.size() == 4 + 768 && b == 0, Kind::ContrastTableSet, a);
    case 'Z':
      return DecodeImageOrClear(d);
    case 'P':
      return DecodePrint(d);
    case 'q': {
      static constexpr uint8_t kQuit[] = {'q', 'u', 'i', 't', '1'};
      // Only the exact six bytes ESC "quit1" cancel a job.
      return Shaped(d.size() == 6 && std::equal(std::begin(kQuit), std::end(kQuit), d.begin() + 1),
                    Kind::JobCancel);
    }
    default:
      return Of(Kind::Unknown);
  }
}

}  // namespace qx::sim
