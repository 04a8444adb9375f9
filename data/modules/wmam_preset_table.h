// The built-in WMAM preset table: the coefficient tables and gamma sets of the 12-bit filter path.
//
// The layout is fixed by the library; the values are product data and live in wmam_preset_table.cpp,
// which a calibrated module may replace without touching the code that reads it. The values shipped
// here are neutral and documented field by field:
//
// Table head
//   scaleDE 1/64, scaleAC 1/256, smoothingDivisor 1000: the scales of tables D/E and A/C and the
//   divisor of the filter's row smoothing (informative; the filter applies them itself).
//
// Common block (four of them; block 0 serves the gamma types, blocks 1-3 the media)
//   verticalDistance, horizontalDistance 1: the neighbours of the directional sharpening are adjacent.
//   thresholdHigh, thresholdLow 2: halved differences of up to two levels get no sharpening response.
//   gainHighBase, gainLowBase (all eight directions alike): 3 in block 0, 11 in blocks 1 and 2, 2 in
//     block 3; the strength factor of the level scales them, and they count in tenths.
//   startOffset, darknessFactor, decayFactor 0: no extra offset on the leading rows of the gamma step.
//   wmam.A, wmam.C 128 (0.5 once scaled by 1/256): each branch state moves halfway toward the image on
//     every row, whatever the difference.
//   wmam.B, wmam.D 0: neither branch pushes the output away from its state, so the filter hands its
//     input through unchanged; a flat field stays flat at every strength.
//   wmam.P 350, 100, 30, 15, 5 and wmam.Q 485, 8, 4, 2, 1 (490, 5, 3, 1, 1 in block 3): symmetric row
//     taps; 2 x centre + 2 x the rest = 1000, so the row smoothing keeps the level.
//   wmam.E 20 (20/64): the share of an out-of-range value folded into the row above it.
//   strength: the factors of the levels -1..9: 0.0, 0.15, 0.3, ... 0.9, 1.0, 1.1, 1.2, 1.3.
//   startColumn 12, endColumn 60, rowsPerGroup 128: the column windows and row groups in which the
//     gamma step looks for the darkest part of the image.
//   adjust: the table factor by window mean i, 0.93 + 0.07 x i / 16 below 16 and 1.0 from 16 on; only
//     nearly black windows compress the tables.
//
// Gamma sets (red, green and blue blocks alike, so greys stay grey)
//   256 twelve-bit print levels by input byte, a straight line from the black level at entry 0 down to
//   the white level at entry 255: block 0 sets 0, 1, 2: 4095 to 640, 520, 760; block 1: 4095 to 800;
//   block 2: 4095 to 910; block 3: 4065 to 400.
#pragma once

#include <cstdint>

namespace qx {

// The coefficients of the WMAM filter, unscaled: as stored in a preset and in a parameter block.
struct WMamSection {
  double A[256];
  double B[256];
  double P[5];
  double C[256];
  double D[256];
  double Q[5];
  double E[256];
};

// Three blocks of 256 twelve-bit levels: 0 red, 1 green, 2 blue.
struct WMAMGammaSet {
  uint16_t levels[3][256];
};

struct WMAMCommonBlock {
  int16_t verticalDistance;
  int16_t thresholdHigh;
  int16_t gainHighBase[8];
  int16_t horizontalDistance;
  int16_t thresholdLow;
  int16_t gainLowBase[8];
  double startOffset;
  double darknessFactor;
  double decayFactor;
  WMamSection wmam;
  double strength[11];  // levels -1..9
  int32_t startColumn;
  int32_t endColumn;
  int32_t rowsPerGroup;
  double adjust[256];
};

inline constexpr int kWMAMStrengthLevels = 11;
inline constexpr int kWMAMLowestLevel = -1;

struct WMAMPresetTable {
  double scaleDE;
  double scaleAC;
  double smoothingDivisor;
  WMAMCommonBlock block0;
  WMAMGammaSet block0Gamma[3];
  WMAMCommonBlock block1;
  WMAMGammaSet block1Gamma;
  WMAMCommonBlock block2;
  WMAMGammaSet block2Gamma;
  WMAMCommonBlock block3;
  WMAMGammaSet block3Gamma;
};

// The table of this module; read-only and shared by every caller.
const WMAMPresetTable& GetWMAMPresetTable();

}  // namespace qx
