/*
 * A stage machine that builds one print from successive transfers. Idle waits for a settings
 * block, Header for the image header, Data for pixel bytes, and Done holds the whole print until
 * TakePrint or the next Feed clears it. Any transfer that does not continue a print yields NotMine
 * and is left to the caller.
 */
#include "sim/binary/binary_print_intake.h"

#include <utility>

#include "sim/binary/binary_command.h"

namespace qx::sim {

void BinaryPrintIntake::Reset() {
  stage_ = Stage::Idle;
  print_ = BinaryPrint{};
  expected_ = 0;
}

BinaryPrintIntake::Result BinaryPrintIntake::Feed(std::span<const uint8_t> data) {
  // A finished print that was not taken is dropped once more data comes.
  if (stage_ == Stage::Done) Reset();
  switch (stage_) {
    case Stage::Idle:
    case Stage::Done:
      if (!IsSettingsBlock(data)) return Result::NotMine;
      print_.settings.assign(data.begin(), data.end());
      stage_ = Stage::Header;
      return Result::Taken;
    case Stage::Header: {
      if (IsSettingsBlock(data)) {
        print_.settings.assign(data.begin(), data.end());
        return Result::Taken;
      }
      if (!IsImageHeaderBlock(data)) {
        Reset();
        return Result::NotMine;
      }
      // The layout's offsets must lie inside the 512-byte block, since BigWord does not check
      // them.
      const size_t at = layout_.geometryAt;
      print_.header.assign(data.begin(), data.end());
      print_.left = BigWord(data, at);
      print_.top = BigWord(data, at + 2);
      print_.width = BigWord(data, at + 4);
      print_.height = BigWord(data, at + 6);
      print_.held = data[layout_.holdAt] == 1;
      // Widened to 64 bits so 65535 x 65535 x 3 cannot overflow. For example, 100 x 50 gives 15000
      // bytes, and a zero side completes at once with no pixels.
      expected_ = uint64_t{print_.width} * print_.height * 3;
      stage_ = expected_ == 0 ? Stage::Done : Stage::Data;
      return expected_ == 0 ? Result::Completed : Result::Taken;
    }
    case Stage::Data:
      if (print_.pixels.size() + data.size() > expected_) {
        Reset();
        return Result::Refused;
      }
      print_.pixels.insert(print_.pixels.end(), data.begin(), data.end());
      if (print_.pixels.size() < expected_) return Result::Taken;
      stage_ = Stage::Done;
      return Result::Completed;
  }
  return Result::NotMine;
}

BinaryPrint BinaryPrintIntake::TakePrint() {
  BinaryPrint print = std::move(print_);
  Reset();
  return print;
}

}  // namespace qx::sim
