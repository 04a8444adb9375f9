/*
 * Decodes one transfer by matching the letters after ESC P, then checking the length and fixed
 * values of the command they name. Any failed check turns the result into a bare Malformed command
 * and drops the fields already read. Letters that match no name give Unknown.
 */
#include "sim/sorter/family_sorter_command.h"

#include <algorithm>
#include <cstring>

#include "sim/command_bytes.h"

namespace qx::sim {

namespace {

using Kind = SorterCommandKind;

constexpr uint8_t kCr = 0x0D;

SorterCommand Of(Kind kind) {
  SorterCommand c;
  c.kind = kind;
  return c;
}

// Compares the letters with the bytes from index 2, after ESC P; data too short to hold them never
// matches.
bool Opens(std::span<const uint8_t> d, const char* letters) {
  const size_t n = std::strlen(letters);
  return d.size() >= 2 + n && std::equal(letters, letters + n, d.begin() + 2);
}

// Big-endian: bytes 0x01 and 0x02 give job 258.
uint16_t JobAt(std::span<const uint8_t> d, size_t at) { return static_cast<uint16_t>(d[at] << 8 | d[at + 1]); }

// A command of exactly 8 bytes; its job number in bytes 6 and 7 when `withJob`.
SorterCommand Fixed(std::span<const uint8_t> d, Kind kind, bool withJob = false) {
  if (d.size() != kSorterCommandSize) return Of(Kind::Malformed);
  SorterCommand c = Of(kind);
  if (withJob) c.job = JobAt(d, 6);
  return c;
}

SorterCommand DecodeParameter(std::span<const uint8_t> d) {
  if (d.size() != kSorterCommandSize || (d[4] != 'M' && d[4] != 'N' && d[4] != 'O')) return Of(Kind::Malformed);
  SorterCommand c = Of(Kind::SetParameter);
  c.mode = d[4];
  for (size_t i = 0; i < 3; ++i) {
    // Switch bytes are 0 or 1; any other value makes the whole command malformed.
    if (d[5 + i] > 1) return Of(Kind::Malformed);
    c.switches[i] = d[5 + i] == 1;
  }
  return c;
}

// The job's text lines: each ends with CR, zero padding follows the last one and no more than the
// padding to the next multiple of 8; a line holds neither zero bytes nor more than 40 characters.
bool DecodeLines(std::span<const uint8_t> data, std::vector<std::string>* lines) {
  size_t end = data.size();
  while (end > 0 && data[end - 1] == 0) --end;
  // Eight or more zeros of padding make a whole spare block, which is malformed.
  if (data.size() - end >= 8) return false;
  size_t start = 0;
  while (start < end) {
    const auto cr = std::find(data.begin() + start, data.begin() + end, kCr);
    if (cr == data.begin() + end) return false;
    const size_t stop = static_cast<size_t>(cr - data.begin());
    // A line of more than 40 bytes, or a third line, fails.
    if (stop - start > kSorterMaxLineLength || lines->size() == kSorterMaxLines) return false;
    if (std::find(data.begin() + start, cr, 0) != cr) return false;
    lines->emplace_back(data.begin() + start, cr);
    start = stop + 1;
  }
  return true;
}

SorterCommand DecodeCreateJob(std::span<const uint8_t> d) {
  if (d.size() < kSorterCommandSize) return Of(Kind::Malformed);
  // Byte 7 is the data length: it must be a multiple of 8, at most 88, and match the bytes after
  // the header, so n = 16 needs a 24-byte transfer.
  const size_t n = d[7];
  if (n % 8 != 0 || n > kSorterMaxJobData || d.size() != kSorterCommandSize + n) return Of(Kind::Malformed);
  SorterCommand c = Of(Kind::CreateJob);
  c.flags = d[4];
  c.job = JobAt(d, 5);
  if (!DecodeLines(d.subspan(kSorterCommandSize), &c.lines)) return Of(Kind::Malformed);
  return c;
}

SorterCommand DecodeQuery(std::span<const uint8_t> d, Kind kind) {
  SorterCommand c = Fixed(d, kind);
  if (c.kind == Kind::Malformed) return c;
  if (kind == Kind::JobStatus) {
    c.job = JobAt(d, 4);
    // A job query's last two bytes must be zero; the other queries need all four to be zero.
    if (d[6] != 0 || d[7] != 0) return Of(Kind::Malformed);
  } else if (d[4] != 0 || d[5] != 0 || d[6] != 0 || d[7] != 0) {
    return Of(Kind::Malformed);
  }
  return c;
}

}  // namespace

SorterCommand DecodeSorterCommand(std::span<const uint8_t> d) {
  // Anything shorter than 4 bytes or not opening with ESC P is unknown, not malformed.
  if (d.size() < 4 || d[0] != kEsc || d[1] != 'P') return Of(Kind::Unknown);
  if (Opens(d, "CM")) return DecodeParameter(d);
  if (Opens(d, "CS")) return DecodeQuery(d, Kind::SorterStatus);
  if (Opens(d, "CRESET")) return Fixed(d, Kind::Reset);
  if (Opens(d, "JC")) return DecodeCreateJob(d);
  if (Opens(d, "JS")) return DecodeQuery(d, Kind::JobStatus);
  if (Opens(d, "JEND")) return Fixed(d, Kind::EndJob, true);
  if (Opens(d, "JDEL")) return Fixed(d, Kind::DeleteJob, true);
  if (Opens(d, "DELALL")) return Fixed(d, Kind::DeleteAllJobs);
  if (Opens(d, "MOVSTR")) return Fixed(d, Kind::MoveStart);
  return Of(Kind::Unknown);
}

}  // namespace qx::sim
