// The WMAM presets: choosing a common block and gamma set of the built-in preset table and filling a
// parameter block of the 12-bit path from them.
#pragma once

#include <cstdint>

#include "imaging/apt_m_params.h"
#include "imaging/imaging_types.h"
#include "imaging/wmam_params.h"
#include "data/modules/wmam_preset_table.h"

namespace qx {

class CWMAMUtility {
 public:
  // Reads the presets of `table`, the built-in one unless a test gives its own.
  explicit CWMAMUtility(const WMAMPresetTable& table = GetWMAMPresetTable());
  virtual ~CWMAMUtility();

  // Common block 0 with gamma set 1 for type 1, set 2 for type 2, set 0 for any other type. -> 1
  int SelectPreset(int type);
  // Code 259: block 3; else media flags whose bits under `block2Mask` read 128: block 2 (bit 7 alone
  // for a mask of 128); else block 1; each with its gamma set. The builds test the flags apart. -> 1
  int SelectPresetByMedia(int code, int mediaFlags, int block2Mask);

  // The getters return 0 without a selection (and, for the level-driven ones, for a level outside
  // -1..9), else 1.
  // The gamma set's red, green and blue blocks to tables 2, 1, 0, and the leading-row offset.
  int GetGammaTables(WMAMGammaParams* gamma) const;
  int GetAdjustParams(WMAMAdjustParams* adjust) const;
  // Gains scaled by the level's strength and rounded, thresholds and distances of the block, tenths.
  int GetAptMParams(AptMParams* params, int level) const;
  // The block's filter coefficients with table D scaled by the level's strength.
  int GetWMamParams(WMamSection* section, int level) const;

 private:
  bool StrengthOf(int level, double* strength) const;

  const WMAMPresetTable* m_table;
  const WMAMCommonBlock* m_block = nullptr;
  const WMAMGammaSet* m_gammaSet = nullptr;
};

// The caller's gamma table, when given, is three blocks of 256 levels in red, green, blue order; it takes
// the place of the preset's tables for gamma index 4 only.
// -> 0 failure, else the result of CWMAMUtility::GetWMamParams.
int FillWMAMParams(CWMAMUtility* utility, WMAMParams* params, int gammaIndex, const uint16_t* gammaTable,
                   int16_t level);
// Block 0 with gamma set 1 for gamma index 0, set 2 for index 1, set 0 otherwise.
int SetWMAMParams(WMAMParams* params, int gammaIndex, const uint16_t* gammaTable, int16_t level);
// The media's block for gamma indexes 0..3, block 0 with gamma set 0 above.
int SetWMAMParamsByMedia(WMAMParams* params, int gammaIndex, const uint16_t* gammaTable, int16_t level, int code,
                         int mediaFlags, int block2Mask);
// The value itself up to 256, else value - 257.
int GetGammaIndex(int value);

}  // namespace qx
