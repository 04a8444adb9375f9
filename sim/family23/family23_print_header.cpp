/*
 * Decodes and checks the 512-byte print header and derives the plane sizes from it. The length and
 * the opening three bytes are checked first, then every reserved byte, then each field is read and
 * checked for its range. Each failing check writes its reason through Fail and returns false
 * before *header is assigned, so a caller gets either a header that passed every check or none at
 * all.
 */
#include "sim/family23/family23_print_header.h"

#include <utility>

#include "sim/family23/family23_layout.h"

namespace qx::sim {

namespace {

using namespace family23;

// The header's fields; every other byte is reserved and must be zero.
constexpr size_t kJobNoAt = 4, kNoReverseAt = 6, kNoSkipAt = 7;
constexpr size_t kWidthAt = 16, kHeightAt = 18, kMatteWidthAt = 20, kMatteHeightAt = 22;
constexpr size_t kPrintModeAt = 24, kDeckAt = 32, kMatteTypeAt = 41, kMultiCutAt = 48;
constexpr uint8_t kMaxSubModel = 3, kMaxMatteType = 2, kMaxMultiCut = 10;

// Bytes 0..7 hold the opening, the sub-model, the job number and the two flags. Bytes 16..24 hold
// the four sizes and the print mode. Bytes 32, 41 and 48 are single fields. Every other index is
// reserved.
bool IsField(size_t at) {
  return at < 8 || (at >= kWidthAt && at <= kPrintModeAt) || at == kDeckAt || at == kMatteTypeAt ||
         at == kMultiCutAt;
}

// Big-endian, so bytes 0x01 0x2C give 300.
uint16_t HeaderBig16(std::span<const uint8_t> f, size_t at) { return static_cast<uint16_t>(f[at] << 8 | f[at + 1]); }

// Rounds up to a whole block: 600 becomes 1024, while 512 stays 512 and 0 stays 0.
uint64_t Padded(uint64_t bytes) { return (bytes + kPlaneBlock23 - 1) / kPlaneBlock23 * kPlaneBlock23; }

// Lets each check set the reason and return false in one statement.
bool Fail(std::string* reason, std::string text) {
  *reason = std::move(text);
  return false;
}

}  // namespace

bool DecodePrintHeader23(std::span<const uint8_t> f, bool dualDeck, PrintHeader23* header, std::string* reason) {
  if (f.size() != kPrintHeaderBytes23) return Fail(reason, "header of " + std::to_string(f.size()) + " bytes");
  if (f[0] != kEsc || f[1] != kPrintGroup || f[2] != kPrintHeader) return Fail(reason, "no print header");
  // Reserved bytes are checked before any field's range, so a header with both a bad field and a
  // stray reserved byte is refused for the reserved byte.
  for (size_t at = 0; at < f.size(); ++at) {
    if (!IsField(at) && f[at] != 0) return Fail(reason, "reserved byte " + std::to_string(at) + " set");
  }
  PrintHeader23 h;
  h.subModel = f[3];
  h.jobNo = HeaderBig16(f, kJobNoAt);
  h.noReverse = f[kNoReverseAt];
  h.noSkip = f[kNoSkipAt];
  h.width = HeaderBig16(f, kWidthAt);
  h.height = HeaderBig16(f, kHeightAt);
  h.matteWidth = HeaderBig16(f, kMatteWidthAt);
  h.matteHeight = HeaderBig16(f, kMatteHeightAt);
  h.printMode = f[kPrintModeAt];
  h.deck = f[kDeckAt];
  h.matteType = f[kMatteTypeAt];
  h.multiCut = f[kMultiCutAt];

  if (h.subModel > kMaxSubModel) return Fail(reason, "sub-model " + std::to_string(h.subModel));
  if (h.noReverse > 1 || h.noSkip > 1) return Fail(reason, "reverse or skip flag not 0 or 1");
  if (h.printMode != 0 && h.printMode != 3 && h.printMode != 4) {
    return Fail(reason, "print mode " + std::to_string(h.printMode));
  }
  if (h.deck > 2 || (h.deck == 2 && !dualDeck)) return Fail(reason, "no deck " + std::to_string(h.deck));
  if (h.matteType > kMaxMatteType) return Fail(reason, "matte type " + std::to_string(h.matteType));
  if (h.multiCut > kMaxMultiCut) return Fail(reason, "layout code " + std::to_string(h.multiCut));
  // Widened to 64 bits before multiplying, so 65535 x 65535 cannot wrap. A zero width or height
  // gives 0 pixels.
  const uint64_t pixels = uint64_t{h.width} * h.height;
  if (pixels == 0) return Fail(reason, "print size of no pixels");
  if (pixels > kMaxPlanePixels23) {
    return Fail(reason, "print size " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                            " beyond the printer's memory of " + std::to_string(kMaxPlanePixels23) + " pixels");
  }
  const uint64_t mattePixels = uint64_t{h.matteWidth} * h.matteHeight;
  // A matte width without a height also lands here, since the product is 0.
  if (h.matteType != 0 && mattePixels == 0) return Fail(reason, "matte pass without a matte size");
  if (h.matteType == 0 && (h.matteWidth != 0 || h.matteHeight != 0)) {
    return Fail(reason, "matte size without a matte pass");
  }
  if (mattePixels > kMaxPlanePixels23) {
    return Fail(reason, "matte size " + std::to_string(h.matteWidth) + " x " + std::to_string(h.matteHeight) +
                            " beyond the printer's memory of " + std::to_string(kMaxPlanePixels23) + " pixels");
  }
  *header = h;
  return true;
}

// Two bytes a sample, then padded: 30 x 10 pixels give 600 bytes, which pad to 1024.
uint64_t ColourPlaneBytes23(const PrintHeader23& h) { return Padded(uint64_t{h.width} * h.height * 2); }

uint64_t MattePlaneBytes23(const PrintHeader23& h) {
  return h.matteType == 0 ? 0 : Padded(uint64_t{h.matteWidth} * h.matteHeight * 2);
}

}  // namespace qx::sim
