// How model 2600 takes a print: a settings block, an image header, then width x height x 3 bytes of
// R-G-B rows, top row first, in transfers of any size. A header block that does not follow a settings
// block is the fix/print-out command, not an image header.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qx::sim {

struct Print2600 {
  std::vector<uint8_t> settings;  // the 512-byte settings block
  std::vector<uint8_t> header;    // the 512-byte image header
  uint32_t left = 0, top = 0, width = 0, height = 0;
  bool held = false;              // header byte 12: the printer keeps the image until told to print it
  std::vector<uint8_t> pixels;    // width x height x 3
};

class PrintIntake2600 {
 public:
  enum class Result {
    NotMine,    // no print data: the transfer is a command of its own
    Taken,      // part of a print, more to come
    Completed,  // the print is whole: Take() it
    Refused,    // more data than the header announced: the print is dropped
  };

  Result Feed(std::span<const uint8_t> data);
  // The print just completed.
  Print2600 TakePrint();
  bool WaitsForHeader() const { return stage_ == Stage::Header; }
  bool TakesData() const { return stage_ == Stage::Data; }
  // Forgets a print begun.
  void Reset();

 private:
  enum class Stage { Idle, Header, Data, Done };
  Stage stage_ = Stage::Idle;
  Print2600 print_;
  uint64_t expected_ = 0;
};

}  // namespace qx::sim
