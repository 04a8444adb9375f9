/*
 * Reassembles a print from the byte stream that follows its header. The constructor lays out three
 * colour sections and, with a matte pass, a fourth, each with its sample count and its padded byte
 * size. Feed walks the stream through these sections, sending sample bytes to TakeSamples and
 * padding bytes to CheckPadding, and moves on once a section's padded size is reached. Take hands
 * over the collected print after Feed reports kComplete.
 */
#include "sim/family23/family23_print_intake.h"

#include <algorithm>
#include <utility>

namespace qx::sim {

namespace {
// Index of the matte section, after the three colour sections.
constexpr size_t kMatteSection = 3;
}  // namespace

PrintIntake23::PrintIntake23(const PrintHeader23& header, std::span<const uint8_t> headerBytes) {
  print_.headerBytes.assign(headerBytes.begin(), headerBytes.end());
  print_.header = header;
  print_.width = header.width;
  print_.height = header.height;
  print_.jobNo = header.jobNo;
  const Section colour{uint64_t{header.width} * header.height, ColourPlaneBytes23(header)};
  sections_.assign(3, colour);
  if (header.matteType != 0) {
    sections_.push_back({uint64_t{header.matteWidth} * header.matteHeight, MattePlaneBytes23(header)});
  }
  for (const Section& s : sections_) expected_ += s.bytes;
}

std::vector<uint16_t>& PrintIntake23::Samples(size_t section) {
  return section == kMatteSection ? print_.matte : print_.planes[section];
}

PrintIntake23::Step PrintIntake23::Feed(std::span<const uint8_t> data) {
  while (!data.empty()) {
    if (section_ == sections_.size()) {
      problem_ = std::to_string(data.size()) + " bytes past the job's end of " + std::to_string(expected_);
      return Step::kRefused;
    }
    const Section& s = sections_[section_];
    const uint64_t sampleBytes = s.samples * 2;
    const bool inSamples = offset_ < sampleBytes;
    // Room runs to the end of the samples, or to the end of the padding once past them. A part
    // therefore never straddles that boundary, so each pass is all samples or all padding.
    const uint64_t room = (inSamples ? sampleBytes : s.bytes) - offset_;
    const std::span<const uint8_t> part = data.first(static_cast<size_t>(std::min<uint64_t>(room, data.size())));
    if (inSamples) {
      TakeSamples(part);
    } else {
      CheckPadding(part);
    }
    offset_ += part.size();
    received_ += part.size();
    data = data.subspan(part.size());
    if (offset_ == s.bytes) {
      ++section_;
      offset_ = 0;
    }
  }
  if (section_ < sections_.size()) return Step::kMore;
  // Bad padding does not stop the stream from being read. It is reported only once the last
  // section is complete.
  return problem_.empty() ? Step::kComplete : Step::kRefused;
}

void PrintIntake23::TakeSamples(std::span<const uint8_t> data) {
  std::vector<uint16_t>& samples = Samples(section_);
  // Reserved once, at the section's first sample byte, so later transfers into the same plane do
  // not reserve again.
  if (offset_ == 0) samples.reserve(static_cast<size_t>(sections_[section_].samples));
  const bool highFirst = section_ != kMatteSection;
  uint64_t at = offset_;
  for (uint8_t b : data) {
    // An even offset in the section starts a sample, and that byte waits in firstByte_, so a
    // sample split across two Feed calls still joins. For example, 0x12 ending one transfer and
    // 0x34 starting the next give 0x1234 in a colour plane.
    if (at++ % 2 == 0) {
      firstByte_ = b;
    } else {
      samples.push_back(highFirst ? static_cast<uint16_t>(firstByte_ << 8 | b)
                                  : static_cast<uint16_t>(b << 8 | firstByte_));
    }
  }
}

void PrintIntake23::CheckPadding(std::span<const uint8_t> data) {
  // Only the first padding problem is kept.
  if (!problem_.empty()) return;
  if (std::any_of(data.begin(), data.end(), [](uint8_t b) { return b != 0; })) {
    problem_ = section_ == kMatteSection ? "matte plane's padding not zero"
                                         : "padding of colour plane " + std::to_string(section_ + 1) + " not zero";
  }
}

ReceivedPrint23 PrintIntake23::Take() { return std::move(print_); }

}  // namespace qx::sim
