/*
 * Looks for known printer model texts in the bytes of a device-ID reply. FindModelInDeviceId walks
 * every position from the start and tries the table entries there in order, so the match that
 * starts earliest wins. Each comparison is bounded by `count`, so a model text cut off by the
 * count does not match. ContainsDeviceIdText searches for any text byte by byte, so zero bytes in
 * the length head do not end the search.
 */
#include "link/second/device_id_scan.h"

#include <algorithm>
#include <cstring>
#include <iterator>

QX_PRINTCTL_BEGIN

namespace {

struct ModelText {
  std::string_view text;
  int16_t printerID;
};

// In the order they are tried at each position. The blanks before ";" are part of the texts, and
// the underscores of model 26's text are literal characters.
constexpr ModelText kModelTexts[] = {
    {"MDL:QX4000D ;", 14}, {"MDL:QX4000AM;", 15}, {"MDL:QX4140D ;", 16}, {"MDL:QX4620D ;", 17},
    {"MDL:QX4390D ;", 20}, {"MDL:QX4700D ;", 22}, {"MDL:QX47__D ;", 26}, {"MDL:QX4620DZ;", 18},
    {"MDL:QX1460DA;", 19}, {"MDL:QX6300D;", 1},   {"MDL:QX330DU;", 2},   {"MDL:QX400D;", 3},
    {"MDL:QX470D;", 4},    {"MDL:QX1460D;", 5},   {"MDL:QX400DID;", 6},
};

bool MatchesAt(const uint8_t* bytes, size_t count, size_t position, std::string_view text) {
  // Position is below count, so `count - position` cannot wrap; a text longer than the bytes left
  // after the position fails before memcmp reads them.
  return text.size() <= count - position && std::memcmp(bytes + position, text.data(), text.size()) == 0;
}

}  // namespace

bool ContainsDeviceIdText(const uint8_t* bytes, size_t count, std::string_view text) {
  if (text.empty()) return true;
  if (bytes == nullptr) return false;
  const auto* end = bytes + count;
  // Both sides are compared as unsigned bytes, so text bytes of 0x80 and above match even where
  // char is signed.
  return std::search(bytes, end, text.begin(), text.end(),
                     [](uint8_t b, char c) { return b == static_cast<uint8_t>(c); }) != end;
}

int16_t FindModelInDeviceId(const uint8_t* bytes, size_t count) {
  if (bytes == nullptr) return -1;
  // The outer loop is over positions and the inner over the table, which makes the earliest
  // position decide; "MDL:QX470D;MDL:QX4000D ;" gives 4.
  for (size_t position = 0; position < count; ++position) {
    for (const ModelText& model : kModelTexts) {
      if (MatchesAt(bytes, count, position, model.text)) return model.printerID;
    }
  }
  return -1;
}

QX_PRINTCTL_END
