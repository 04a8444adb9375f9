/*
 * Assembles a model 2600 print from successive bulk transfers with a small state machine: Feed
 * moves from Idle through Header and Data to Done, and TakePrint hands the print over and resets.
 * A block is recognised only by its exact block size and its escape-letter prefix.
 */
#include "family2600_print_intake.h"

#include <utility>

#include "family2600_command.h"

namespace qx::sim {

namespace {

uint32_t Word(std::span<const uint8_t> data, size_t at) { return uint32_t{data[at]} << 8 | data[at + 1]; }

bool IsBlock(std::span<const uint8_t> data, uint8_t b1, uint8_t b2, uint8_t b3) {
  return data.size() == kBlockSize2600 && data[0] == 0x1B && data[1] == b1 && data[2] == b2 && data[3] == b3;
}

}  // namespace

void PrintIntake2600::Reset() {
  stage_ = Stage::Idle;
  print_ = Print2600{};
  expected_ = 0;
}

PrintIntake2600::Result PrintIntake2600::Feed(std::span<const uint8_t> data) {
  // A completed print not taken by then is dropped.
  if (stage_ == Stage::Done) Reset();
  switch (stage_) {
    case Stage::Idle:
    case Stage::Done:
      if (!IsBlock(data, 'S', 'P', '0')) return Result::NotMine;
      print_.settings.assign(data.begin(), data.end());
      stage_ = Stage::Header;
      return Result::Taken;
    case Stage::Header:
      // A repeated settings block replaces the first and keeps waiting for the header.
      if (IsBlock(data, 'S', 'P', '0')) {
        print_.settings.assign(data.begin(), data.end());
        return Result::Taken;
      }
      // Anything else after settings abandons the print and goes back as a command of its own.
      if (!IsBlock(data, 'Z', 'T', 0x01)) {
        Reset();
        return Result::NotMine;
      }
      print_.header.assign(data.begin(), data.end());
      print_.left = Word(data, 4);
      print_.top = Word(data, 6);
      print_.width = Word(data, 8);
      print_.height = Word(data, 10);
      print_.held = data[12] == 1;
      // Three bytes per pixel, counted in 64 bits: 640 x 480 expects 921600 bytes. A zero width or
      // height completes at once.
      expected_ = uint64_t{print_.width} * print_.height * 3;
      stage_ = expected_ == 0 ? Stage::Done : Stage::Data;
      return expected_ == 0 ? Result::Completed : Result::Taken;
    case Stage::Data:
      // Overshooting the announced size drops everything gathered so far.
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

Print2600 PrintIntake2600::TakePrint() {
  Print2600 print = std::move(print_);
  Reset();
  return print;
}

}  // namespace qx::sim
