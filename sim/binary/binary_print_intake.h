// How models 2600 and 52 take a print: a settings block, an image header, then width x height x 3
// bytes of R-G-B rows, top row first, in transfers of any size. The models differ only in where the
// image header keeps the image's place and size and its hold flag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qx::sim {

struct BinaryPrint {
  std::vector<uint8_t> settings;  // the 512-byte settings block
  std::vector<uint8_t> header;    // the 512-byte image header
  uint32_t left = 0, top = 0, width = 0, height = 0;
  bool held = false;              // the printer keeps the image until told to print it
  std::vector<uint8_t> pixels;    // width x height x 3
};

// Where an image header keeps left, top, width and height (four big-endian words from
// `geometryAt`) and the hold flag (1: held).
struct ImageHeaderLayout {
  size_t geometryAt;
  size_t holdAt;
};

class BinaryPrintIntake {
 public:
  enum class Result {
    NotMine,    // no print data: the transfer is a command of its own
    Taken,      // part of a print, more to come
    Completed,  // the print is whole: Take() it
    Refused,    // more data than the header announced: the print is dropped
  };

  explicit BinaryPrintIntake(ImageHeaderLayout layout) : layout_(layout) {}

  Result Feed(std::span<const uint8_t> data);
  // The print just completed.
  BinaryPrint TakePrint();
  bool TakesData() const { return stage_ == Stage::Data; }
  // Forgets a print begun.
  void Reset();

 private:
  enum class Stage { Idle, Header, Data, Done };
  ImageHeaderLayout layout_;
  Stage stage_ = Stage::Idle;
  BinaryPrint print_;
  uint64_t expected_ = 0;
};

}  // namespace qx::sim
