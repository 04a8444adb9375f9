// The image work of the oldest series' exports before a band goes out: the caller's table, the
// sharpening and the scaling, each into a buffer of the call's own.
#pragma once

#include <cstdint>
#include <memory>

#include "profile/build_profile.h"
#include "profile/build_exports.h"

QX_PRINTCTL_BEGIN

// The colour-table file image of QXUXSendImage: its signature, and where its 768-byte table lies.
inline constexpr uint8_t kLutImageSignature[8] = {'Q', 'X', 'D', 0x7F, 0x1A, '3', 'W', 'B'};
inline constexpr uint32_t kLutImageTableOffset = 2097;
inline constexpr uint32_t kLutTableSize = 768;
inline constexpr uint32_t kLutImageMinimumSize = kLutImageTableOffset + kLutTableSize;

// Null is fine (no table); otherwise the image must have the signature and hold its whole table.
bool IsValidLutImage(const uint8_t* image, uint32_t size);

// A band the call works on, with the pixel buffer it owns (none while it is the caller's band).
struct WorkBand {
  QXDBandImageParams band{};
  std::unique_ptr<uint8_t[]> pixels;
};

// Copies the caller's pixels; false when out of memory.
bool CopyPixels(WorkBand& work);
// The table applied to the band's pixels, which must be the call's own.
bool ApplyLut(WorkBand& work, const uint8_t* table);
// Sharpened with the level's preset for the printer (the smoothing presets with `ramp`) into a new
// buffer, or into `into`, a block of the band's size that is not the band's: 0, 202 when the buffer
// cannot be had, 1 when the sharpening fails.
int32_t SharpenBand(WorkBand& work, int16_t level, int orientation, int16_t printerID, bool ramp = false,
                    uint8_t* into = nullptr);
// The same; false when either fails.
inline bool Sharpen(WorkBand& work, int16_t level, int orientation, int16_t printerID) {
  return SharpenBand(work, level, orientation, printerID) == 0;
}

// The largest right and bottom edge a printer of the series takes.
int32_t MaxScaledEdge(int16_t printerID);
// The band scaled by `percent` into a white canvas, its edges limited to the printer's maximum:
// 0, 1000 for a band that starts at or past the maximum, 1 when out of memory or the scaling fails.
int32_t ScaleBand(WorkBand& work, int16_t percent, int16_t printerID);

QX_PRINTCTL_END
