// A print of the 23 family as the printer reassembles it: after its header, the three colour planes
// and the matte plane arrive as one byte stream cut into transfers of any size. Each plane is sent
// row by row from the top of the print and padded with zeros to whole 512-byte blocks; colour
// samples come high byte first, matte samples low byte first (the host copies its matte rows as they
// are stored).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/family23/family23_print_header.h"

namespace qx::sim {

struct ReceivedPrint23 {
  uint32_t sequence = 0;  // 1 for the first print the printer took
  std::vector<uint8_t> headerBytes;
  PrintHeader23 header;
  uint16_t width = 0, height = 0;
  uint16_t jobNo = 0;  // the printer job number of the header
  int deck = 1;        // the deck that prints it
  // Yellow, magenta and cyan, in the order the printer takes them: width x height samples each, rows
  // from the top.
  std::array<std::vector<uint16_t>, 3> planes;
  std::vector<uint16_t> matte;  // matteWidth x matteHeight samples; empty without a matte pass
  std::vector<std::string> files;  // the pictures written of it
};

// Something the printer would not take, and why.
struct PrintRefusal23 {
  std::string reason;
  std::optional<uint16_t> jobNo;  // the job's number when its header was read
};

class PrintIntake23 {
 public:
  enum class Step {
    kMore,      // the job needs more bytes
    kComplete,  // every plane is in; Take() gives the job
    kRefused,   // a transfer ran past the job's end, or a plane's padding was not zero: problem() says
  };

  PrintIntake23(const PrintHeader23& header, std::span<const uint8_t> headerBytes);

  Step Feed(std::span<const uint8_t> data);
  uint64_t received() const { return received_; }
  uint64_t expected() const { return expected_; }
  const std::string& problem() const { return problem_; }
  uint16_t jobNo() const { return print_.jobNo; }
  // The job once complete (the intake is spent afterwards).
  ReceivedPrint23 Take();

 private:
  struct Section {
    uint64_t samples = 0;
    uint64_t bytes = 0;  // padding included
  };
  std::vector<uint16_t>& Samples(size_t section);
  void TakeSamples(std::span<const uint8_t> data);
  void CheckPadding(std::span<const uint8_t> data);

  ReceivedPrint23 print_;
  std::vector<Section> sections_;
  size_t section_ = 0;
  uint64_t offset_ = 0;  // within the current section
  uint64_t received_ = 0, expected_ = 0;
  uint8_t firstByte_ = 0;  // of a sample split between two transfers
  std::string problem_;
};

}  // namespace qx::sim
