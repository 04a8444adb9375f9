// Whether a job of the older series has been printed and its memory frame
// freed, from the memory word its print-out left and the printer's memory flags
// now.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

// Frame bits of the memory flags, and the word's high half that records which
// frame the print-out found taken.
inline constexpr uint16_t kMemoryFrameA = 0x40;
inline constexpr uint16_t kMemoryFrameB = 0x80;
inline constexpr int32_t kPrintOutFrameShift = 16;

constexpr bool IsPrintEnded(int32_t meminfo, uint16_t flags) {
  const uint16_t busy = flags & (kMemoryFrameA | kMemoryFrameB);
  if (busy == (kMemoryFrameA | kMemoryFrameB)) return false;
  if (busy == 0) return true;
  // The frame this job took: clear before its parameters went out, set when it
  // was printed out.
  const auto took = [meminfo](uint16_t frame) {
    return (meminfo & (int32_t{frame} << kPrintOutFrameShift)) != 0 && (meminfo & frame) == 0;
  };
  if (took(kMemoryFrameB)) return (busy & kMemoryFrameB) == 0;
  if (took(kMemoryFrameA)) return (busy & kMemoryFrameA) == 0;
  return false;
}

QX_PRINTCTL_END
